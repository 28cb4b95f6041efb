// The engine's US ITIN recognizer: individual taxpayer identification numbers,
// nine digits starting with 9 whose fourth and fifth digits fall in the ranges
// that the IRS assigns (50-65, 70-88, 90-92, 94-99).
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_US_ITIN_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_US_ITIN_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kUsItinEntity = "US_ITIN";

struct UsItinOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kUsItinEntity);
  std::string name = "UsItinRecognizer";
};

class UsItinRecognizer : public PatternRecognizer {
 public:
  explicit UsItinRecognizer(UsItinOptions options = {});

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_US_ITIN_RECOGNIZER_H_
