// The engine's crypto-wallet recognizer: Bitcoin addresses, legacy base58
// ones (starting 1 or 3) under their Base58Check double-SHA-256 checksum, and
// segwit ones (starting bc1) under their bech32 or bech32m checksum.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_CRYPTO_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_CRYPTO_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether `address` decodes from base58 to 25 bytes, a version byte 0
// (P2PKH, "1...") or 5 (P2SH, "3..."), a 20-byte hash, and four bytes equal to
// the start of SHA-256(SHA-256(version and hash)).
bool IsBase58CheckAddress(std::u32string_view address);

// Returns whether `address` is a segwit address for Bitcoin's main network:
// human-readable part "bc", all lower or all upper case, a witness version 0
// with the bech32 checksum and a 20- or 32-byte program, or a version 1 to 16
// with the bech32m checksum and a 2- to 40-byte program.
bool IsSegwitAddress(std::u32string_view address);

// Returns whether `matched` is a wallet address: a segwit one when it starts
// with "bc" (any case) and is longer than three, else a Base58Check one.
bool IsCryptoAddress(std::u32string_view matched);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_CRYPTO_RECOGNIZER_H_
