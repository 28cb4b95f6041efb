// The engine's Australian Business Number recognizer: eleven digits, compact
// or grouped 2-3-3-3, under the ABN's mod-89 check.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_AU_ABN_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_AU_ABN_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kAuAbnEntity = "AU_ABN";

// Returns whether the eleven `digits` pass the ABN check: with 1 taken from
// the first digit, the digits weighted 10, 1, 3, 5, ..., 19 sum to a multiple of
// 89.
bool PassesAbnChecksum(std::string_view digits);

struct AuAbnOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kAuAbnEntity);
  std::string name = "AuAbnRecognizer";
};

class AuAbnRecognizer : public PatternRecognizer {
 public:
  explicit AuAbnRecognizer(AuAbnOptions options = {});

  // A match is an ABN when its digits pass the check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_AU_ABN_RECOGNIZER_H_
