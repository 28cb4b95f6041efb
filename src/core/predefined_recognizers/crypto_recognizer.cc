/*
 * Validates two kinds of cryptocurrency address. Base58Check strings are decoded to 25 bytes whose
 * last four must equal the first four bytes of a double SHA-256 of the first 21. Bech32 and
 * Bech32m strings with the prefix "bc1" are checked by the polymod checksum and by the byte length
 * of their regrouped program. IsCryptoAddress picks the check by the first character.
 */
#include "predefined_recognizers/crypto_recognizer.h"

#include <array>
#include <cstdint>

#include "crypto/digest.h"
#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {
namespace {

constexpr std::string_view kBase58Alphabet =
    "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr std::string_view kBech32Alphabet = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
// What the polymod must yield: this for version 0 (Bech32), the next for versions 1 to 16
// (Bech32m).
constexpr uint32_t kBech32Constant = 1;
constexpr uint32_t kBech32mConstant = 0x2bc830a3;

int IndexIn(std::string_view alphabet, char32_t c) {
  // Non-ASCII is rejected before narrowing, or U+0131 would truncate to 0x31, the character '1',
  // and match.
  if (c > 0x7f) return -1;
  const size_t at = alphabet.find(static_cast<char>(c));
  return at == alphabet.npos ? -1 : static_cast<int>(at);
}

// Keeps a 30-bit checksum starting at 1; each value shifts in five bits and XORs one generator for
// each set bit among the five shifted out at the top.
uint32_t Bech32Polymod(const std::vector<uint8_t>& values) {
  static constexpr std::array<uint32_t, 5> kGenerator = {0x3b6a57b2, 0x26508e6d, 0x1ea119fa,
                                                         0x3d4233dd, 0x2a1462b3};
  uint32_t checksum = 1;
  for (uint8_t value : values) {
    const uint32_t top = checksum >> 25;
    checksum = (checksum & 0x1ffffff) << 5 ^ value;
    for (int i = 0; i < 5; ++i) {
      if ((top >> i) & 1) checksum ^= kGenerator[i];
    }
  }
  return checksum;
}

}  // namespace

// Rejects empty input and more than 35 characters; the decoded result must be exactly 25 bytes: a
// version byte, 20 bytes and a 4-byte checksum.
bool IsBase58CheckAddress(std::u32string_view address) {
  if (address.empty() || address.size() > 35) return false;
  // The number in base 256, most significant byte first; each leading '1'
  // stands for one zero byte.
  std::vector<uint8_t> bytes;
  size_t leading_zeros = 0;
  while (leading_zeros < address.size() && address[leading_zeros] == U'1') ++leading_zeros;
  for (char32_t c : address) {
    const int digit = IndexIn(kBase58Alphabet, c);
    if (digit < 0) return false;
    // Multiplies the number by 58 and adds the digit, carrying from the least significant byte; a
    // leftover carry grows the number at the front.
    uint32_t carry = static_cast<uint32_t>(digit);
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
      carry += static_cast<uint32_t>(*it) * 58;
      *it = static_cast<uint8_t>(carry & 0xff);
      carry >>= 8;
    }
    while (carry) {
      bytes.insert(bytes.begin(), static_cast<uint8_t>(carry & 0xff));
      carry >>= 8;
    }
  }
  // A leading '1' has value zero and adds nothing to the number, so the decoded bytes are one zero
  // per leading '1' followed by the number without leading zeros.
  size_t first_nonzero = 0;
  while (first_nonzero < bytes.size() && bytes[first_nonzero] == 0) ++first_nonzero;
  std::vector<uint8_t> decoded(leading_zeros, 0);
  decoded.insert(decoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first_nonzero),
                 bytes.end());
  if (decoded.size() != 25 || (decoded[0] != 0x00 && decoded[0] != 0x05)) return false;
  const crypto::Sha256Digest once = crypto::Sha256(std::span<const uint8_t>(decoded.data(), 21));
  const crypto::Sha256Digest twice = crypto::Sha256(std::span<const uint8_t>(once));
  for (int i = 0; i < 4; ++i) {
    if (twice[i] != decoded[21 + i]) return false;
  }
  return true;
}

bool IsSegwitAddress(std::u32string_view address) {
  // Mixed case is rejected below, and case is folded before the alphabet look-up.
  if (address.size() < 14 || address.size() > 90) return false;
  bool lower = false, upper = false;
  for (char32_t c : address) {
    lower = lower || (c >= U'a' && c <= U'z');
    upper = upper || (c >= U'A' && c <= U'Z');
  }
  if (lower && upper) return false;
  auto folded = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; };
  if (folded(address[0]) != U'b' || folded(address[1]) != U'c' || address[2] != U'1') return false;

  std::vector<uint8_t> data;
  data.reserve(address.size() - 3);
  for (char32_t c : address.substr(3)) {
    const int value = IndexIn(kBech32Alphabet, folded(c));
    if (value < 0) return false;
    data.push_back(static_cast<uint8_t>(value));
  }
  // At least the version value plus six checksum values.
  if (data.size() < 7) return false;
  const uint8_t version = data[0];
  if (version > 16) return false;

  // The human-readable part "bc" expanded: high bits, a zero, low bits.
  std::vector<uint8_t> values = {'b' >> 5, 'c' >> 5, 0, 'b' & 31, 'c' & 31};
  values.insert(values.end(), data.begin(), data.end());
  if (Bech32Polymod(values) != (version == 0 ? kBech32Constant : kBech32mConstant)) return false;

  // Regroup the program's 5-bit values into bytes; leftover bits must be
  // fewer than five and zero.
  uint32_t accumulator = 0;
  int bits = 0;
  size_t program_size = 0;
  // Skips the version at index 0 and the six checksum values at the end. Example: 32 program
  // values are 160 bits, 20 bytes with none left; 52 values are 260 bits, 32 bytes with 4 bits
  // left, which must be zero.
  for (size_t i = 1; i + 6 < data.size(); ++i) {
    // Twelve bits are enough, since at most seven bits wait when five more arrive.
    accumulator = (accumulator << 5 | data[i]) & 0xfff;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      ++program_size;
    }
  }
  if (bits >= 5 || (accumulator & ((1u << bits) - 1)) != 0) return false;
  if (program_size < 2 || program_size > 40) return false;
  // Version 0 allows only 20 or 32 program bytes.
  return version != 0 || program_size == 20 || program_size == 32;
}

bool IsCryptoAddress(std::u32string_view matched) {
  // A string starting with 'b' or 'B' takes the segwit check only; anything else is decoded as
  // Base58.
  if (matched.size() > 3 && (matched[0] == U'b' || matched[0] == U'B')) {
    return IsSegwitAddress(matched);
  }
  return IsBase58CheckAddress(matched);
}

}  // namespace zp::analysis::predefined
