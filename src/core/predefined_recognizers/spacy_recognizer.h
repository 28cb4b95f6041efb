// The engine's recognizer of named entities: people, places, nationality,
// religious and political groups, dates and organisations, from the entities
// of the language pipeline's entity model, mended by the rules of
// entity_rules.h. The model gives no confidence: every finding has one score,
// lowered for organisations, which the model finds least reliably.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_SPACY_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_SPACY_RECOGNIZER_H_

#include <string>
#include <vector>

#include "analysis/entity_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr double kNamedEntityScore = 0.85;
// Organisations score kNamedEntityScore times this, below the default
// threshold: the "PT"/"CV" recognizer finds the organisations that count.
inline constexpr double kOrganizationScoreFactor = 0.4;

class SpacyRecognizer : public EntityRecognizer {
 public:
  explicit SpacyRecognizer(std::string supported_language = kDefaultLanguage);

  // Returns a finding per refined entity of `nlp_artifacts` whose type the
  // recognizer supports; none without artifacts.
  std::vector<RecognizerResult> Analyze(const Subject& subject,
                                        const std::vector<std::string>& entities,
                                        const nlp::NlpArtifacts* nlp_artifacts,
                                        const AnalyzeOptions& options) override;
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_SPACY_RECOGNIZER_H_
