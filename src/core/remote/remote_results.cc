/*
 * Builds analysis::RecognizerResult values from converted NER and Prosa findings. Each result
 * stores its entity type in the recognition metadata under kRemoteEntityNameKey. NER results also
 * get an explanation built from the recognizer name, the score and the caller's text. Prosa
 * results get kProsaDefaultScore and no explanation.
 */
#include "remote/remote_results.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zp::remote {
namespace {

analysis::RecognizerResult Result(std::string entity_type, int64_t start, int64_t end,
                                  double score) {
  analysis::RecognizerResult r;
  r.entity_type = entity_type;
  r.start = start;
  r.end = end;
  r.score = score;
  r.recognition_metadata.Set(std::string(kRemoteEntityNameKey), std::move(entity_type));
  return r;
}

}  // namespace

std::vector<analysis::RecognizerResult> NerResults(
    std::vector<NerFinding> findings, const std::string& recognizer_name,
    const std::function<std::string(std::string_view entity_type)>& explanation) {
  std::vector<analysis::RecognizerResult> results;
  results.reserve(findings.size());
  for (auto& f : findings) {
    analysis::RecognizerResult r = Result(std::move(f.entity_type), f.start, f.end, f.score);
    r.analysis_explanation =
        std::make_shared<analysis::AnalysisExplanation>(recognizer_name, f.score);
    r.analysis_explanation->textual_explanation = explanation(r.entity_type);
    results.push_back(std::move(r));
  }
  return results;
}

std::vector<analysis::RecognizerResult> ProsaResults(std::vector<ProsaFinding> findings) {
  std::vector<analysis::RecognizerResult> results;
  results.reserve(findings.size());
  for (auto& f : findings) {
    results.push_back(Result(std::move(f.entity_type), f.start, f.end, kProsaDefaultScore));
  }
  return results;
}

bool ConvertsInCore(std::initializer_list<bool> kept) {
  // An empty list gives true.
  return std::all_of(kept.begin(), kept.end(), [](bool k) { return k; });
}

}  // namespace zp::remote
