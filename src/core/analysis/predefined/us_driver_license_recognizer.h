// The engine's US driver's-licence recognizer: the letter-and-digit and
// digit-only shapes that state licences take, all weak, since the states share
// no checksum.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_US_DRIVER_LICENSE_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_US_DRIVER_LICENSE_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kUsDriverLicenseEntity = "US_DRIVER_LICENSE";

struct UsDriverLicenseOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kUsDriverLicenseEntity);
  std::string name = "UsDriverLicenseRecognizer";
};

class UsDriverLicenseRecognizer : public PatternRecognizer {
 public:
  explicit UsDriverLicenseRecognizer(UsDriverLicenseOptions options = {});

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_US_DRIVER_LICENSE_RECOGNIZER_H_
