// The engine's US bank-account recognizer: runs of 8 to 17 digits, so weak
// that only a banking word nearby makes them a finding.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_US_BANK_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_US_BANK_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kUsBankEntity = "US_BANK_NUMBER";

struct UsBankOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kUsBankEntity);
  std::string name = "UsBankRecognizer";
};

class UsBankRecognizer : public PatternRecognizer {
 public:
  explicit UsBankRecognizer(UsBankOptions options = {});

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_US_BANK_RECOGNIZER_H_
