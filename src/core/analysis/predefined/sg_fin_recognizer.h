// The engine's Singapore NRIC and FIN recognizer: a prefix letter (S, T, F,
// G or M), seven digits and a check letter.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_SG_FIN_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_SG_FIN_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kSgFinEntity = "SG_NRIC_FIN";

// Returns the check letter for the prefix `prefix` (upper case) and the seven
// `digits`: the digits weighted 2, 7, 6, 5, 4, 3, 2, plus 4 for T and G and 3
// for M, mod 11, pick a letter from the prefix's table. Returns 0 for an
// unknown prefix or malformed digits.
char SgCheckLetter(char prefix, std::string_view digits);

struct SgFinOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kSgFinEntity);
  std::string name = "SgFinRecognizer";
};

class SgFinRecognizer : public PatternRecognizer {
 public:
  explicit SgFinRecognizer(SgFinOptions options = {});

  // A match is an NRIC or FIN when its last letter is the check letter.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_SG_FIN_RECOGNIZER_H_
