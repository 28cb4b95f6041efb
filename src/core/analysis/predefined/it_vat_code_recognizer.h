// The engine's Italian VAT number recognizer: the eleven digits of a partita
// IVA, optionally after "IT", under its check digit.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_IT_VAT_CODE_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_IT_VAT_CODE_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kItVatCodeEntity = "IT_VAT_CODE";

// Returns whether the eleven `digits` pass the partita IVA check: digits at
// odd places are added, digits at even places are doubled (minus 9 above 9)
// and added, and the total is a multiple of 10. All zeros never passes.
bool PassesItVatChecksum(std::string_view digits);

struct ItVatCodeOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kItVatCodeEntity);
  std::string name = "ItVatCodeRecognizer";
};

class ItVatCodeRecognizer : public PatternRecognizer {
 public:
  explicit ItVatCodeRecognizer(ItVatCodeOptions options = {});

  // A match is a VAT number when its eleven digits pass the check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_IT_VAT_CODE_RECOGNIZER_H_
