// SHA-256 (FIPS 180-4), small and self-contained, for the double hash that
// guards Bitcoin base58 addresses.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_SHA256_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_SHA256_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zp::analysis::predefined {

using Sha256Digest = std::array<uint8_t, 32>;

// Returns the SHA-256 digest of `data`.
Sha256Digest Sha256(std::span<const uint8_t> data);

// Returns the SHA-256 digest of the bytes of `data`.
Sha256Digest Sha256(std::string_view data);

// Returns `digest` as 64 lower-case hexadecimal digits.
std::string DigestHex(const Sha256Digest& digest);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_SHA256_H_
