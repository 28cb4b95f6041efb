#include "analysis/analyzer_engine.h"

#include <algorithm>
#include <stdexcept>

#include "regex/regex.h"
#include "text/code_points.h"

namespace zp::analysis {

AnalyzerEngine::AnalyzerEngine(std::shared_ptr<RecognizerRegistry> registry,
                               std::shared_ptr<const NlpEngine> nlp_engine,
                               std::vector<std::string> supported_languages,
                               std::shared_ptr<const ContextAwareEnhancer> enhancer,
                               double default_score_threshold)
    : registry_(std::move(registry)),
      nlp_engine_(std::move(nlp_engine)),
      supported_languages_(std::move(supported_languages)),
      enhancer_(std::move(enhancer)),
      default_score_threshold_(default_score_threshold) {}

NlpArtifacts AnalyzerEngine::Process(const Subject& subject, const std::string& language) const {
  if (!nlp_engine_) {
    NlpArtifacts empty;
    empty.language = language;
    return empty;
  }
  return nlp_engine_->Process(subject.text(), language);
}

std::vector<RecognizerResult> AnalyzerEngine::Analyze(const Subject& subject,
                                                      const AnalyzeRequest& request,
                                                      const NlpArtifacts* artifacts) const {
  if (std::find(supported_languages_.begin(), supported_languages_.end(), request.language) ==
      supported_languages_.end()) {
    throw std::invalid_argument(std::string(kUnsupportedLanguage));
  }
  if (request.allow_list_match != "exact" && request.allow_list_match != "regex") {
    throw std::invalid_argument(std::string(kUnknownAllowListMatch));
  }
  NlpArtifacts own;
  if (!artifacts) {
    own = Process(subject, request.language);
    artifacts = &own;
  }
  const auto recognizers = registry_->GetRecognizers(request.language, request.entities);
  const std::vector<std::string> entities =
      request.entities ? *request.entities : registry_->GetSupportedEntities(request.language);
  const AnalyzeOptions options{request.regex_flags};

  std::vector<RecognizerResult> results;
  for (const auto& recognizer : recognizers) {
    auto found = recognizer->Analyze(subject, entities, artifacts, options);
    found = recognizer->EnhanceUsingContext(subject, std::move(found), results, artifacts,
                                            request.context);
    for (auto& r : found) results.push_back(std::move(r));
  }
  if (request.entities) {
    std::erase_if(results, [&](const RecognizerResult& r) {
      return std::find(entities.begin(), entities.end(), r.entity_type) == entities.end();
    });
  }
  if (enhancer_ && !results.empty()) {
    std::vector<const EntityRecognizer*> raw;
    raw.reserve(recognizers.size());
    for (const auto& r : recognizers) raw.push_back(r.get());
    results = enhancer_->EnhanceUsingContext(subject, std::move(results), *artifacts, raw,
                                             request.context);
  }
  const double threshold = request.score_threshold.value_or(default_score_threshold_);
  std::erase_if(results, [&](const RecognizerResult& r) { return r.score < threshold; });

  if (request.allow_list && !request.allow_list->empty() && !results.empty()) {
    const std::u32string_view text = subject.text();
    if (request.allow_list_match == "exact") {
      std::vector<std::u32string> allowed;
      for (const auto& w : *request.allow_list) allowed.push_back(text::FromUtf8(w));
      std::erase_if(results, [&](const RecognizerResult& r) {
        const auto word = text.substr(r.start, r.end - r.start);
        return std::find(allowed.begin(), allowed.end(), word) != allowed.end();
      });
    } else {
      std::vector<std::shared_ptr<const regex::Regex>> allowed;
      for (const auto& w : *request.allow_list) {
        // Anchored at both ends: the whole finding must match, as fullmatch does.
        allowed.push_back(
            regex::Regex::Compile(text::FromUtf8("(?:" + w + ")\\Z"), request.regex_flags));
      }
      std::erase_if(results, [&](const RecognizerResult& r) {
        const auto word = text.substr(r.start, r.end - r.start);
        return std::any_of(allowed.begin(), allowed.end(),
                           [&](const auto& re) { return re->MatchAt(word, 0).has_value(); });
      });
    }
  }
  return results;
}

}  // namespace zp::analysis
