/*
 * Tests the checksum rules behind crypto address detection and the pattern-only recognizer that
 * applies them. IsBase58CheckAddress and IsSegwitAddress each take UTF-32 text from
 * text::FromUtf8. Each is checked against a table of valid addresses and addresses broken by a
 * single change. The recognizer is looked up by its definition name and run through ExpectHits,
 * which compares the hits and scores for each text with the listed ones.
 */
#include "predefined_recognizers/crypto_recognizer.h"

#include <gtest/gtest.h>

#include "predefined_recognizers/pattern_only_recognizers.h"
#include "recognizer_test_support.h"
#include "text/code_points.h"

namespace zp::analysis::predefined {
namespace {

using testing::ExpectHits;

// Base58 has no 0 and is case-sensitive, so either change alone makes an address invalid.
TEST(CryptoChecksumTest, Base58Check) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", true},  // P2PKH, version 0
      {"1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2", true},
      {"3J98t1WpEZ73CNmQviecrnyiWrnqRhWNLy", true},   // P2SH, version 5
      {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNb", false},  // last character changed
      {"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfN", false},   // one character short
      {"1a1zp1ep5qgefi2dmptftl5slmv7divfna", false},  // case matters in base58
      {"1A1zP1eP5QGefi2DMPTfTL5SLmv7Divf0a", false},  // 0 is not base58
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsBase58CheckAddress(text::FromUtf8(c.address)), c.valid);
  }
}

// A valid segwit address must be in one case throughout and use the checksum variant that matches
// its witness version: bech32 for v0 and bech32m for v1. Its program length must also fit the
// version, and it must carry the bc prefix.
TEST(CryptoChecksumTest, Segwit) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq", true},  // v0, 20 bytes, bech32
      {"BC1QAR0SRRR7XFKVY5L643LYDNW9RE59GTZZWF5MDQ", true},  // upper case is allowed
      {"bc1p5d7rjq7g6rdk2yhzks9smlaqtedr4dekq08ge8ztwac72sfr9rusxg3297", true},  // v1, bech32m
      {"bc1qqqqsyqcyq5rqwzqfpg9scrgwpugpzysn4v0345", true},
      {"bc1Qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq", false},  // mixed case
      {"bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdp", false},  // checksum character changed
      {"bc1qqqqsyqcyq5rqwzqfpg9scrgwpugpzysnqslask", false},  // v0 under bech32m
      {"bc1pqqqsyqcyq5rqwzqfpg9scrgwpugpzysnzs23v9ccrydpk8qarc0sagmhkq", false},  // v1 under bech32
      {"bc1qqqqsyqcyq5rqwzqfpg9scrgwpugpzysnzsf6edgu", false},  // v0 with a 21-byte program
      {"tb1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq", false},    // not the main network
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsSegwitAddress(text::FromUtf8(c.address)), c.valid);
  }
}

TEST(CryptoRecognizerTest, FindsAddressesWithValidChecksums) {
  PatternOnlyRecognizer r(PatternOnlyDefinitionNamed("CryptoRecognizer"));
  // Every hit scores 1.0. A bad checksum gives no hit at all, and a letter directly before an
  // address keeps it from matching.
  ExpectHits(
      r, {
             {"legacy",
              "send to 1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa.",
              {{"1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", 1.0}}},
             {"script hash and segwit",
              "3J98t1WpEZ73CNmQviecrnyiWrnqRhWNLy or bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq",
              {{"3J98t1WpEZ73CNmQviecrnyiWrnqRhWNLy", 1.0},
               {"bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq", 1.0}}},
             {"segwit in upper case",
              "BC1QAR0SRRR7XFKVY5L643LYDNW9RE59GTZZWF5MDQ",
              {{"BC1QAR0SRRR7XFKVY5L643LYDNW9RE59GTZZWF5MDQ", 1.0}}},
             {"bad checksum", "1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNb", {}},
             {"bad bech32", "bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdp", {}},
             {"inside a word", "x1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa", {}},
         });
}

}  // namespace
}  // namespace zp::analysis::predefined
