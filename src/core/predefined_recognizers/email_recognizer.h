// The engine's e-mail recognizer: addresses of the form local@host.tld, with a
// sanity check of the host part.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_EMAIL_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_EMAIL_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kEmailEntity = "EMAIL_ADDRESS";

// Returns whether `address` looks like a deliverable address: one `@`, a local
// part of 1 to 64 characters without empty dot-separated pieces, and a host of
// at least two labels (1 to 63 letters, digits or inner hyphens each) whose last
// label, the top-level domain, is two or more ASCII letters.
bool IsPlausibleEmail(std::u32string_view address);

struct EmailOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kEmailEntity);
  std::string name = "EmailRecognizer";
};

class EmailRecognizer : public PatternRecognizer {
 public:
  explicit EmailRecognizer(EmailOptions options = {});

  // A match is an address when IsPlausibleEmail holds.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_EMAIL_RECOGNIZER_H_
