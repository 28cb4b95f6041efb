// The engine's IBAN recognizer: international bank account numbers, compact or
// in blank-separated groups of four, whose ISO 7064 mod-97 check holds.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_IBAN_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_IBAN_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kIbanEntity = "IBAN_CODE";

// Returns whether the compact, upper-case `iban` (country letters, two check
// digits, 11 to 30 letters or digits) passes the mod-97 check: moved so that its
// first four characters come last, letters read as 10 to 35, the number is 1
// modulo 97.
bool PassesIbanChecksum(std::string_view iban);

struct IbanOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kIbanEntity);
  std::string name = "IbanRecognizer";
};

class IbanRecognizer : public PatternRecognizer {
 public:
  explicit IbanRecognizer(IbanOptions options = {});

  // Like the pattern recognizer's analysis, but a grouped match that fails the
  // check is cut back group by group (a short word after an IBAN looks like a
  // last group) and reported at its longest passing length. The deny list and
  // the post-processing switches of PatternRecognizer are not applied.
  std::vector<RecognizerResult> Analyze(const Subject& subject,
                                        const std::vector<std::string>& entities,
                                        const nlp::NlpArtifacts* nlp_artifacts,
                                        const AnalyzeOptions& options) override;

  // A match is an IBAN when its letters and digits, blanks removed, pass the
  // mod-97 check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_IBAN_RECOGNIZER_H_
