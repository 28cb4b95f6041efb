// The engine's NHS number recognizer: the ten-digit numbers of the health
// services of England, Wales and the Isle of Man, under their mod-11 check.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_UK_NHS_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_UK_NHS_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kUkNhsEntity = "UK_NHS";

// Returns whether the ten `digits` pass the NHS check: the first nine,
// weighted 10 down to 2, sum to S, and 11 - S mod 11 (11 read as 0; 10 never
// valid) is the tenth. One digit repeated never passes.
bool PassesNhsChecksum(std::string_view digits);

struct UkNhsOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kUkNhsEntity);
  std::string name = "UkNhsRecognizer";
};

class UkNhsRecognizer : public PatternRecognizer {
 public:
  explicit UkNhsRecognizer(UkNhsOptions options = {});

  // A match is an NHS number when its digits pass the NHS check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_UK_NHS_RECOGNIZER_H_
