// The engine's Australian Company Number recognizer: nine digits, compact or
// grouped 3-3-3, under the ACN's check digit.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_AU_ACN_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_AU_ACN_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kAuAcnEntity = "AU_ACN";

// Returns whether the nine `digits` pass the ACN check: the first eight
// weighted 8 down to 1 sum to S, and (10 - S mod 10) mod 10 is the ninth.
// One digit repeated never passes.
bool PassesAcnChecksum(std::string_view digits);

struct AuAcnOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kAuAcnEntity);
  std::string name = "AuAcnRecognizer";
};

class AuAcnRecognizer : public PatternRecognizer {
 public:
  explicit AuAcnRecognizer(AuAcnOptions options = {});

  // A match is an ACN when its digits pass the check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_AU_ACN_RECOGNIZER_H_
