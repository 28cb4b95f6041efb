// The engine's crypto-wallet recognizer: Bitcoin addresses, legacy base58
// ones (starting 1 or 3) under their Base58Check double-SHA-256 checksum, and
// segwit ones (starting bc1) under their bech32 or bech32m checksum.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_CRYPTO_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_CRYPTO_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kCryptoEntity = "CRYPTO";

// Returns whether `address` decodes from base58 to 25 bytes, a version byte 0
// (P2PKH, "1...") or 5 (P2SH, "3..."), a 20-byte hash, and four bytes equal to
// the start of SHA-256(SHA-256(version and hash)).
bool IsBase58CheckAddress(std::u32string_view address);

// Returns whether `address` is a segwit address for Bitcoin's main network:
// human-readable part "bc", all lower or all upper case, a witness version 0
// with the bech32 checksum and a 20- or 32-byte program, or a version 1 to 16
// with the bech32m checksum and a 2- to 40-byte program.
bool IsSegwitAddress(std::u32string_view address);

struct CryptoOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kCryptoEntity);
  std::string name = "CryptoRecognizer";
};

class CryptoRecognizer : public PatternRecognizer {
 public:
  explicit CryptoRecognizer(CryptoOptions options = {});

  // A match is a wallet address when its checksum holds: segwit for a "bc1"
  // start, Base58Check otherwise.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_CRYPTO_RECOGNIZER_H_
