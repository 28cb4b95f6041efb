/*
 * Gives findings their own explanation when they hold one only to save memory: UnshareExplanations
 * does this for a whole list, and OwnExplanation for one finding.
 */
#include "analysis/recognizer_result.h"

#include <unordered_set>

namespace zp::analysis {

void UnshareExplanations(std::vector<RecognizerResult>& results) {
  std::unordered_set<const AnalysisExplanation*> seen;
  for (auto& r : results) {
    // Findings still flagged shared are left to OwnExplanation; among the rest, the first holder
    // of a pointer keeps it and each later holder gets a copy.
    if (!r.analysis_explanation || r.explanation_shared) continue;
    if (!seen.insert(r.analysis_explanation.get()).second) {
      r.analysis_explanation = std::make_shared<AnalysisExplanation>(*r.analysis_explanation);
    }
  }
}

const std::shared_ptr<AnalysisExplanation>& OwnExplanation(RecognizerResult& result) {
  if (result.explanation_shared) {
    result.explanation_shared = false;
    // Because the flag was cleared above, a second call never copies; an explanation held only
    // here is kept as it is.
    if (result.analysis_explanation && result.analysis_explanation.use_count() > 1) {
      result.analysis_explanation =
          std::make_shared<AnalysisExplanation>(*result.analysis_explanation);
    }
  }
  return result.analysis_explanation;
}

}  // namespace zp::analysis
