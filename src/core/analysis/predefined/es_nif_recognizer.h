// The engine's Spanish NIF recognizer: the DNI number of citizens (eight
// digits and a control letter) and the NIE of foreigners (X, Y or Z, seven
// digits and a control letter).
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_ES_NIF_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_ES_NIF_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kEsNifEntity = "ES_NIF";

// Returns the control letter of the Spanish identity number `number` (up to
// eight digits): the letter of TRWAGMYFPDXBNJZSQVHLCKE at `number` mod 23.
char NifControlLetter(int number);

struct EsNifOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kEsNifEntity);
  std::string name = "EsNifRecognizer";
};

class EsNifRecognizer : public PatternRecognizer {
 public:
  explicit EsNifRecognizer(EsNifOptions options = {});

  // A match is a NIF or NIE when its last letter is the control letter of its
  // number (an NIE's X, Y or Z read as 0, 1 or 2).
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_ES_NIF_RECOGNIZER_H_
