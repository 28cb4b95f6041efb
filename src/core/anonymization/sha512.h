// SHA-512 (FIPS 180-4), for the hash operator of the anonymizer engine.
#ifndef ZP_CORE_ANONYMIZATION_SHA512_H_
#define ZP_CORE_ANONYMIZATION_SHA512_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zp::anonymization {

using Sha512Digest = std::array<uint8_t, 64>;

// Returns the SHA-512 digest of the bytes of `data`.
Sha512Digest Sha512(std::string_view data);

// Returns `digest` as 128 lower-case hexadecimal digits.
std::string Sha512Hex(const Sha512Digest& digest);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_SHA512_H_
