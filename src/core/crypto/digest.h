// SHA-256 and SHA-512 digests from OpenSSL's libcrypto, for the checksums of
// Bitcoin base58 addresses and the hash operator of the anonymizer.
#ifndef ZP_CORE_CRYPTO_DIGEST_H_
#define ZP_CORE_CRYPTO_DIGEST_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zp::crypto {

using Sha256Digest = std::array<uint8_t, 32>;
using Sha512Digest = std::array<uint8_t, 64>;

// Returns the SHA-256 digest of `data`. Throws std::runtime_error if libcrypto
// fails (it does not for these algorithms unless memory runs out).
Sha256Digest Sha256(std::span<const uint8_t> data);

// Returns the SHA-256 digest of the bytes of `data`.
Sha256Digest Sha256(std::string_view data);

// Returns the SHA-512 digest of the bytes of `data`; errors as for Sha256.
Sha512Digest Sha512(std::string_view data);

// Returns `digest` as lower-case hexadecimal digits, two per byte.
std::string DigestHex(std::span<const uint8_t> digest);

}  // namespace zp::crypto

#endif  // ZP_CORE_CRYPTO_DIGEST_H_
