#include "analysis/recognizer_result.h"

#include <unordered_set>

namespace zp::analysis {

void UnshareExplanations(std::vector<RecognizerResult>& results) {
  std::unordered_set<const AnalysisExplanation*> seen;
  for (auto& r : results) {
    if (!r.analysis_explanation) continue;
    if (!seen.insert(r.analysis_explanation.get()).second) {
      r.analysis_explanation = std::make_shared<AnalysisExplanation>(*r.analysis_explanation);
    }
  }
}

}  // namespace zp::analysis
