// The engine's phone recognizer: telephone numbers as libphonenumber's matcher
// finds them, for a list of regions whose national formats are accepted. The
// phone-shaped candidates are found once per text and only each candidate is
// read per region, so the cost stays linear in the text.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/entity_recognizer.h"
#include "predefined_recognizers/phone_recognizer_library.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kPhoneEntity = "PHONE_NUMBER";
// The score of a number that libphonenumber accepts as valid.
inline constexpr double kPhoneScore = 0.4;
// The pattern name that phone findings carry in their explanation.
inline constexpr std::string_view kPhonePatternName = "phonenumbers";

struct PhoneOptions {
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kPhoneEntity);
  std::string name = "PhoneRecognizer";
  // ISO 3166-1 alpha-2 codes; numbers written in the national format of one of
  // these regions are found, numbers with a leading + everywhere. Unset means
  // DefaultRegions of the language.
  std::optional<std::vector<std::string>> supported_regions;
};

// Returns the regions whose national formats a text in `language` is read
// in: Indonesia for Indonesian text, a set of common regions otherwise.
std::vector<std::string> DefaultRegions(const std::string& language);

class PhoneRecognizer : public EntityRecognizer {
 public:
  explicit PhoneRecognizer(PhoneOptions options = {});

  // Returns the valid phone numbers of the text, each span once however many
  // regions find it, a number found inside a longer one left out, in text
  // order.
  std::vector<RecognizerResult> Analyze(const Subject& subject,
                                        const std::vector<std::string>& entities,
                                        const nlp::NlpArtifacts* nlp_artifacts,
                                        const AnalyzeOptions& options) override;

  const std::vector<std::string>& supported_regions() const { return supported_regions_; }

  static std::vector<std::string> DefaultContext();

 private:
  std::vector<std::string> supported_regions_;
  // The regions actually read: one of several that read numbers alike.
  std::vector<phone::RegionReader> readers_;
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_H_
