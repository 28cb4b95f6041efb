/*
 * Wraps libcrypto's EVP digest interface. Each algorithm is fetched once into a process-wide
 * static. For each call, Digest runs a fresh context through init, update and final, and turns any
 * failure into std::runtime_error.
 */
#include "crypto/digest.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace zp::crypto {
namespace {

constexpr const char* kDigestFailed = "The digest could not be computed.";

// These deleters let unique_ptr free the context and the fetched algorithm, so the context is
// released even when Digest throws.
struct MdContextFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct MdFree {
  void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, MdContextFree>;
using Md = std::unique_ptr<EVP_MD, MdFree>;

// Each algorithm is fetched once per process: an implicit fetch on every call
// would look it up in the provider tables again.
const EVP_MD* Sha256Algorithm() {
  static const Md md(EVP_MD_fetch(nullptr, "SHA256", nullptr));
  return md.get();
}

const EVP_MD* Sha512Algorithm() {
  static const Md md(EVP_MD_fetch(nullptr, "SHA512", nullptr));
  return md.get();
}

template <size_t N>
std::array<uint8_t, N> Digest(const EVP_MD* md, const void* data, size_t size) {
  MdContext ctx(EVP_MD_CTX_new());
  std::array<uint8_t, N> out;
  unsigned int length = 0;
  // A failed fetch leaves the static null, so every later call throws here, not only the first.
  // The length check rejects an algorithm whose output size differs from N.
  if (md == nullptr || ctx == nullptr || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data, size) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1 || length != N) {
    throw std::runtime_error(kDigestFailed);
  }
  return out;
}

}  // namespace

Sha256Digest Sha256(std::span<const uint8_t> data) {
  return Digest<32>(Sha256Algorithm(), data.data(), data.size());
}

Sha256Digest Sha256(std::string_view data) {
  return Digest<32>(Sha256Algorithm(), data.data(), data.size());
}

Sha512Digest Sha512(std::string_view data) {
  return Digest<64>(Sha512Algorithm(), data.data(), data.size());
}

std::string DigestHex(std::span<const uint8_t> digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * digest.size());
  for (uint8_t byte : digest) {
    // High nibble first: the byte 0xa5 becomes "a5".
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xf]);
  }
  return out;
}

}  // namespace zp::crypto
