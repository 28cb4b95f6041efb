// The engine's US passport recognizer: nine digits, or one letter and eight
// digits for next-generation passports; weak, as the number has no checksum.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_US_PASSPORT_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_US_PASSPORT_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kUsPassportEntity = "US_PASSPORT";

struct UsPassportOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kUsPassportEntity);
  std::string name = "UsPassportRecognizer";
};

class UsPassportRecognizer : public PatternRecognizer {
 public:
  explicit UsPassportRecognizer(UsPassportOptions options = {});

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_US_PASSPORT_RECOGNIZER_H_
