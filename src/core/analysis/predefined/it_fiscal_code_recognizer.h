// The engine's Italian fiscal code recognizer: the sixteen characters of the
// codice fiscale of a person (surname, name, birth date and place), including
// the forms where digits are replaced by letters, under its control character.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_IT_FISCAL_CODE_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_IT_FISCAL_CODE_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kItFiscalCodeEntity = "IT_FISCAL_CODE";

// Returns the control character of the first fifteen characters of the
// upper-case `code`: characters at odd places (first, third, ...) and at even
// places are given values from two tables, and their sum mod 26 picks a letter
// A to Z. Returns 0 when a character is not an ASCII letter or digit.
char ItFiscalCodeControl(std::string_view code);

struct ItFiscalCodeOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kItFiscalCodeEntity);
  std::string name = "ItFiscalCodeRecognizer";
};

class ItFiscalCodeRecognizer : public PatternRecognizer {
 public:
  explicit ItFiscalCodeRecognizer(ItFiscalCodeOptions options = {});

  // A match is a fiscal code when its last character is the control
  // character of the others.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_IT_FISCAL_CODE_RECOGNIZER_H_
