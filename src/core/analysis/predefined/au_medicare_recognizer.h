// The engine's Australian Medicare card number recognizer: ten digits (the
// first 2 to 6), compact or grouped 4-5-1, optionally with the one-digit
// individual reference number, under the card's check digit.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_AU_MEDICARE_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_AU_MEDICARE_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kAuMedicareEntity = "AU_MEDICARE";

// Returns whether the ten or eleven `digits` pass the Medicare check: the
// first eight weighted 1, 3, 7, 9, 1, 3, 7, 9 sum to S, and S mod 10 is the
// ninth. The tenth (issue number) and eleventh (reference) are not checked.
bool PassesMedicareChecksum(std::string_view digits);

struct AuMedicareOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kAuMedicareEntity);
  std::string name = "AuMedicareRecognizer";
};

class AuMedicareRecognizer : public PatternRecognizer {
 public:
  explicit AuMedicareRecognizer(AuMedicareOptions options = {});

  // A match is a Medicare number when its digits pass the check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_AU_MEDICARE_RECOGNIZER_H_
