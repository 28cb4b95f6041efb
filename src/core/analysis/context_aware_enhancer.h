// The step after the recognizers: raises the scores of findings that have
// supporting context near them.
#ifndef ZP_CORE_ANALYSIS_CONTEXT_AWARE_ENHANCER_H_
#define ZP_CORE_ANALYSIS_CONTEXT_AWARE_ENHANCER_H_

#include <string>
#include <vector>

#include "analysis/entity_recognizer.h"
#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "nlp/nlp_artifacts.h"

namespace zp::analysis {

struct EnhancerSettings {
  double context_similarity_factor = 0.35;
  double min_score_with_context_similarity = 0.4;
  int context_prefix_count = 5;
  int context_suffix_count = 0;
};

class ContextAwareEnhancer {
 public:
  // The highest score a finding may have.
  static constexpr double kMaxScore = 1.0;
  static constexpr double kMinScore = 0.0;

  explicit ContextAwareEnhancer(EnhancerSettings settings) : settings_(settings) {}
  virtual ~ContextAwareEnhancer() = default;

  // Returns the findings with context taken into account; `recognizers` made
  // them, `context` holds the caller's own context words.
  virtual std::vector<RecognizerResult> EnhanceUsingContext(
      const Subject& subject, std::vector<RecognizerResult> raw_results,
      const nlp::NlpArtifacts& nlp_artifacts,
      const std::vector<const EntityRecognizer*>& recognizers,
      const std::vector<std::string>& context) const = 0;

  const EnhancerSettings& settings() const { return settings_; }
  EnhancerSettings& mutable_settings() { return settings_; }

 private:
  EnhancerSettings settings_;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_CONTEXT_AWARE_ENHANCER_H_
