/*
 * Tests the IBAN checksum on a table of valid and broken numbers, and IbanRecognizer on running
 * text. The table covers the length limits, letters in the account part, and the positions where
 * only letters or only digits are allowed. The recognizer must accept compact, grouped and
 * lower-case IBANs, stop before the next word, and report code-point offsets with an explanation.
 */
#include "predefined_recognizers/iban_recognizer.h"

#include <gtest/gtest.h>

#include "recognizer_test_support.h"

namespace zp::analysis::predefined {
namespace {

using testing::Analyze;
using testing::ExpectHits;

TEST(IbanChecksumTest, Table) {
  const struct {
    const char* iban;
    bool valid;
  } cases[] = {
      {"DE89370400440532013000", true},
      {"GB82WEST12345698765432", true},
      {"NO9386011117947", true},                  // shortest (15)
      {"MT84MALT011000012345MTLCAST001S", true},  // letters late in the account part
      {"FR1420041010050500013M02606", true},
      {"GB82WEST12345698765433", false},              // last digit changed
      {"GB28WEST12345698765432", false},              // check digits swapped
      {"DE8937040044053201300", false},               // one digit short
      {"1B82WEST12345698765432", false},              // digit in the country code
      {"GBX2WEST12345698765432", false},              // letter in the check digits
      {"DE89370400440532013000000000000000", false},  // 35 characters
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iban);
    // PassesIbanChecksum is called with the plain C strings from the table, not with converted
    // UTF-32 text.
    EXPECT_EQ(PassesIbanChecksum(c.iban), c.valid);
  }
}

TEST(IbanRecognizerTest, FindsValidIbans) {
  IbanRecognizer r;
  // A trailing four-letter group is not taken into the IBAN, and a letter directly before the
  // country code blocks the match.
  ExpectHits(r, {
                    {"grouped",
                     "IBAN DE89 3704 0044 0532 0130 00 please",
                     {{"DE89 3704 0044 0532 0130 00", 1.0}}},
                    {"compact", "NL91ABNA0417164300.", {{"NL91ABNA0417164300", 1.0}}},
                    {"lower case", "de89370400440532013000", {{"de89370400440532013000", 1.0}}},
                    {"two, comma separated",
                     "GB82 WEST 1234 5698 7654 32, BE68539007547034",
                     {{"GB82 WEST 1234 5698 7654 32", 1.0}, {"BE68539007547034", 1.0}}},
                    {"short word after the last group",
                     "BE68 5390 0754 7034 and more",
                     {{"BE68 5390 0754 7034", 1.0}}},
                    {"four-letter word after the last group",
                     "BE68 5390 0754 7034 WORD",
                     {{"BE68 5390 0754 7034", 1.0}}},
                    {"bad check", "GB82 WEST 1234 5698 7654 33", {}},
                    {"too short", "DE89 3704 0044", {}},
                    {"inside a word", "XDE89370400440532013000", {}},
                });
}

TEST(IbanRecognizerTest, OffsetsCountCodePoints) {
  IbanRecognizer r;
  // "Überweisung → " is 14 code points, since Ü and the arrow count as one each even though they
  // take 2 and 3 bytes in UTF-8. The grouped IBAN therefore runs from 14 to 41.
  const auto results = Analyze(r, "Überweisung → DE89 3704 0044 0532 0130 00 danke");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].start, 14);
  EXPECT_EQ(results[0].end, 41);
  ASSERT_TRUE(results[0].analysis_explanation);
  EXPECT_EQ(results[0].analysis_explanation->validation_result, true);
  // The explanation keeps the pattern's score of 0.5 and the passed validation, while hits like
  // those in the test above report 1.0.
  EXPECT_EQ(results[0].analysis_explanation->original_score, 0.5);
  EXPECT_NE(results[0].recognition_metadata.Find(kRecognizerIdentifierKey), nullptr);
}

}  // namespace
}  // namespace zp::analysis::predefined
