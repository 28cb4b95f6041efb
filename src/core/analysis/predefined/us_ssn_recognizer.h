// The engine's US social-security-number recognizer: AAA-GG-SSSS with one
// separator, or nine bare digits (weak), without the numbers that the SSA
// never issues.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_US_SSN_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_US_SSN_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kUsSsnEntity = "US_SSN";

// Returns whether the nine `digits` can be an issued SSN: the area (first
// three) is not 000, 666 or 900-999, the group (next two) not 00 and the
// serial (last four) not 0000.
bool IsIssuableSsn(std::string_view digits);

struct UsSsnOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kUsSsnEntity);
  std::string name = "UsSsnRecognizer";
};

class UsSsnRecognizer : public PatternRecognizer {
 public:
  explicit UsSsnRecognizer(UsSsnOptions options = {});

  // Drops a match whose digits IsIssuableSsn rejects.
  bool InvalidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_US_SSN_RECOGNIZER_H_
