// The engine's URL recognizer: web addresses with a scheme, addresses that
// start with www., and bare host names under common top-level domains, the
// last two with weak scores that context words have to lift.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_URL_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_URL_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kUrlEntity = "URL";

struct UrlOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kUrlEntity);
  std::string name = "UrlRecognizer";
};

class UrlRecognizer : public PatternRecognizer {
 public:
  explicit UrlRecognizer(UrlOptions options = {});

  // The default patterns and context words. The three patterns exclude one
  // another, so one address gives one finding.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_URL_RECOGNIZER_H_
