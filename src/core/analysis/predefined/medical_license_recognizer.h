// The engine's medical-licence recognizer: US DEA registration numbers (two
// letters and seven digits) whose check digit holds.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_MEDICAL_LICENSE_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_MEDICAL_LICENSE_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kMedicalLicenseEntity = "MEDICAL_LICENSE";

// Returns whether the seven `digits` of a DEA number check: the sum of the
// first, third and fifth digits plus twice the sum of the second, fourth and
// sixth ends in the seventh digit.
bool PassesDeaChecksum(std::string_view digits);

struct MedicalLicenseOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kMedicalLicenseEntity);
  std::string name = "MedicalLicenseRecognizer";
};

class MedicalLicenseRecognizer : public PatternRecognizer {
 public:
  explicit MedicalLicenseRecognizer(MedicalLicenseOptions options = {});

  // A match is a DEA number when its digits pass the DEA check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_MEDICAL_LICENSE_RECOGNIZER_H_
