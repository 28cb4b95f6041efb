/*
 * Checks Sha256 and Sha512 against fixed hexadecimal digests through DigestHex. The inputs are
 * chosen around padding boundaries, multi-block messages, a million-byte input and an embedded NUL
 * byte. A second test checks that the byte-span overload of Sha256 matches the text form, and that
 * DigestHex of an empty span is empty.
 */
#include "crypto/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace zp::crypto {
namespace {

TEST(DigestTest, KnownDigests) {
  // SHA-256 lengths 55, 56 and 64 and SHA-512 length 112 sit on the padding
  // boundaries: one last block, a spill into a second, a whole block of padding.
  enum class Algorithm { kSha256, kSha512 };
  // With SHA-256, 55 bytes plus the 0x80 marker and the 8-byte length fill exactly 64 bytes, while
  // 56 bytes force a second block. The SHA-512 case at 112 bytes has the same role with its
  // 128-byte block and 16-byte length.
  const struct {
    const char* name;
    Algorithm algorithm;
    std::string input;
    std::string hex;
  } cases[] = {
      {"sha256 empty", Algorithm::kSha256, "",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"sha256 abc", Algorithm::kSha256, "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"sha256 two blocks", Algorithm::kSha256,
       "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"sha256 55 bytes", Algorithm::kSha256, std::string(55, 'a'),
       "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {"sha256 56 bytes", Algorithm::kSha256, std::string(56, 'a'),
       "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {"sha256 64 bytes", Algorithm::kSha256, std::string(64, 'a'),
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {"sha256 fox", Algorithm::kSha256, "The quick brown fox jumps over the lazy dog",
       "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
      {"sha256 a million", Algorithm::kSha256, std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"sha256 NUL inside", Algorithm::kSha256, std::string("a\0b", 3),
       "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
      {"sha512 empty", Algorithm::kSha512, "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318"
       "d2877eec2f63b931bd47417a81a538327af927da3e"},
      {"sha512 abc", Algorithm::kSha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c"
       "23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {"sha512 112 bytes", Algorithm::kSha512, std::string(112, 'a'),
       "c01d080efd492776a1c43bd23dd99d0a2e626d481e16782e75d54c2503b5dc32bd05f0f1ba33e568b88fd2"
       "d970929b719ecbb152f58f130a407c8830604b70ca"},
      {"sha512 fox", Algorithm::kSha512, "The quick brown fox jumps over the lazy dog",
       "07e547d9586f6a73f73fbac0435ed76951218fb7d0c8d788a309d785436bbb642e93a252a954f23912547d"
       "1e8a3b5ed6e1bfd7097821233fa0538f3db854fee6"},
      {"sha512 a million", Algorithm::kSha512, std::string(1000000, 'a'),
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb043"
       "2ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
  };
  // The NUL case is built with an explicit length of 3, so the byte after the NUL is hashed and
  // not cut off.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Either digest type goes through the same DigestHex, and the expected strings show two hex
    // characters per byte: 64 for SHA-256 and 128 for SHA-512.
    const std::string hex =
        c.algorithm == Algorithm::kSha256 ? DigestHex(Sha256(c.input)) : DigestHex(Sha512(c.input));
    EXPECT_EQ(hex, c.hex);
  }
}

TEST(DigestTest, ByteSpanAgreesWithText) {
  // The base58 checksum hashes a digest again, through the byte-span form.
  const Sha256Digest once = Sha256("abc");
  // The 32 digest bytes of "abc" are hashed again as a byte span, which gives SHA-256 applied
  // twice.
  EXPECT_EQ(DigestHex(Sha256(std::span<const uint8_t>(once))),
            "4f8b42c22dd3729b519ba6f68d2da7cc5b2d606d05daed5ad5128cc03e6c6358");
  // An empty byte span gives an empty hex string.
  EXPECT_EQ(DigestHex(std::span<const uint8_t>()), "");
}

}  // namespace
}  // namespace zp::crypto
