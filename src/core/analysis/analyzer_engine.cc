#include "analysis/analyzer_engine.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "analysis/pattern_scan.h"
#include "regex/regex.h"
#include "text/code_points.h"

namespace zp::analysis {

void RemoveDuplicates(std::vector<RecognizerResult>& results) {
  if (results.size() < 2) return;
  // Sorted by type, then start, then longest and highest-scored first: every
  // finding that can hold another comes before it.
  std::vector<size_t> order(results.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const RecognizerResult& x = results[a];
    const RecognizerResult& y = results[b];
    if (x.entity_type != y.entity_type) return x.entity_type < y.entity_type;
    if (x.start != y.start) return x.start < y.start;
    if (x.end != y.end) return x.end > y.end;
    if (x.score != y.score) return x.score > y.score;
    return a < b;
  });
  std::vector<bool> dropped(results.size(), false);
  // Kept findings of the current type that may still hold a later one. A
  // dropped finding need not stay: the one that holds it holds what it holds.
  std::vector<size_t> open;
  const std::string* type = nullptr;
  for (size_t i : order) {
    const RecognizerResult& r = results[i];
    if (!type || *type != r.entity_type) {
      open.clear();
      type = &r.entity_type;
    }
    std::erase_if(open, [&](size_t j) { return results[j].end < r.start; });
    dropped[i] = std::any_of(open.begin(), open.end(), [&](size_t j) {
      return results[j].end >= r.end && results[j].score >= r.score;
    });
    if (!dropped[i]) open.push_back(i);
  }
  size_t next = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    if (!dropped[i]) {
      if (next != i) results[next] = std::move(results[i]);
      ++next;
    }
  }
  results.resize(next);
}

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

nlp::NlpArtifacts AnalyzerEngine::Process(const Subject& subject, const std::string& language,
                                          bool named_entities) const {
  if (!nlp_engine_) {
    nlp::NlpArtifacts empty;
    empty.language = language;
    return empty;
  }
  return nlp_engine_->Process(subject.text(), language, named_entities);
}

std::vector<RecognizerResult> AnalyzerEngine::Analyze(const Subject& subject,
                                                      const AnalyzeRequest& request,
                                                      const nlp::NlpArtifacts* artifacts) const {
  if (std::find(supported_languages_.begin(), supported_languages_.end(), request.language) ==
      supported_languages_.end()) {
    throw std::invalid_argument(std::string(kUnsupportedLanguage));
  }
  if (request.allow_list_match != "exact" && request.allow_list_match != "regex") {
    throw std::invalid_argument(std::string(kUnknownAllowListMatch));
  }
  nlp::NlpArtifacts own;
  if (!artifacts) {
    // The entity model costs more than the rest of an analysis together: it
    // runs only when a type it can give is asked for.
    own = Process(subject, request.language, nlp::AsksForNamedEntities(request.entities));
    artifacts = &own;
  }
  // An empty list asks for nothing in particular, so for everything.
  const std::optional<std::vector<std::string>> requested =
      request.entities && request.entities->empty() ? std::nullopt : request.entities;
  const std::vector<EntityRecognizer*> recognizers =
      registry_->RecognizersFor(request.language, requested);
  const std::vector<std::string> entities =
      requested ? *requested : registry_->GetSupportedEntities({&request.language, 1});
  AnalyzeOptions options{request.regex_flags};
  const PatternScan scan(subject, recognizers, options);
  options.pattern_scan = &scan;

  std::vector<RecognizerResult> results;
  for (EntityRecognizer* recognizer : recognizers) {
    auto found = recognizer->Analyze(subject, entities, artifacts, options);
    // The enhancer finds a finding's recognizer by this identifier; a caller's
    // recognizer rarely sets it.
    std::string id;
    for (auto& r : found) {
      if (r.recognition_metadata.Find(kRecognizerIdentifierKey)) continue;
      if (id.empty()) id = recognizer->id();
      r.recognition_metadata.Set(std::string(kRecognizerIdentifierKey), id);
    }
    found = recognizer->EnhanceUsingContext(subject, std::move(found), results, artifacts,
                                            request.context);
    if (results.empty()) {
      results = std::move(found);
      continue;
    }
    // Raw findings of a long text are many: growing by a quarter rather than
    // doubling keeps less room spare at the peak, while late small lists
    // still fit without moving everything.
    const size_t needed = results.size() + found.size();
    if (needed > results.capacity()) results.reserve(needed + needed / 4);
    std::move(found.begin(), found.end(), std::back_inserter(results));
  }
  if (requested) {
    std::erase_if(results, [&](const RecognizerResult& r) {
      return std::find(entities.begin(), entities.end(), r.entity_type) == entities.end();
    });
  }
  if (enhancer_ && !results.empty()) {
    const std::vector<const EntityRecognizer*> raw(recognizers.begin(), recognizers.end());
    results = enhancer_->EnhanceUsingContext(subject, std::move(results), *artifacts, raw,
                                             request.context);
  }
  // After the enhancer, so that the final scores decide which finding stays.
  RemoveDuplicates(results);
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
  // Most raw findings fall to the threshold and to duplicates: the caller
  // keeps these results while it converts them, so drop the room they held.
  results.shrink_to_fit();
  return results;
}

}  // namespace zp::analysis
