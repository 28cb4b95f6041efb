// The engine's Australian Tax File Number recognizer: nine digits, compact or
// grouped 3-3-3, under the TFN's mod-11 weights.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_AU_TFN_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_AU_TFN_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kAuTfnEntity = "AU_TFN";

// Returns whether the nine `digits` pass the TFN check: weighted 1, 4, 3, 7,
// 5, 8, 6, 9, 10 they sum to a multiple of 11. One digit repeated never
// passes.
bool PassesTfnChecksum(std::string_view digits);

struct AuTfnOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kAuTfnEntity);
  std::string name = "AuTfnRecognizer";
};

class AuTfnRecognizer : public PatternRecognizer {
 public:
  explicit AuTfnRecognizer(AuTfnOptions options = {});

  // A match is a TFN when its digits pass the check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_AU_TFN_RECOGNIZER_H_
