#include "analysis/pattern_recognizer.h"

#include <algorithm>
#include <stdexcept>

#include "regex/python_dialect.h"
#include "text/code_points.h"
#include "text/url_spans.h"

namespace zp::analysis {
namespace {

constexpr std::string_view kDenyListPatternName = "deny_list";

const regex::Regex& WordTail() {
  static const auto compiled = regex::Regex::Compile(U"\\w+", 0);
  return *compiled;
}

}  // namespace

std::string LiteralWordsExpression(const std::vector<std::string>& words) {
  std::vector<std::u32string> sorted;
  sorted.reserve(words.size());
  for (const auto& w : words) {
    if (!w.empty()) sorted.push_back(text::FromUtf8(w));
  }
  // Longest first, so that "Alpha Beta" wins over "Alpha" at the same place.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::u32string expression = U"(?<!\\w)(?:";
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i) expression += U"|";
    expression += regex::EscapeLiteral(sorted[i]);
  }
  expression += U")(?!\\w)";
  return text::ToUtf8(expression);
}

PatternRecognizer::PatternRecognizer(PatternRecognizerOptions options)
    : EntityRecognizer({options.supported_entity}, std::move(options.name),
                       std::move(options.supported_language), std::move(options.version),
                       std::move(options.context)),
      patterns_(std::move(options.patterns)),
      deny_list_score_(options.deny_list_score),
      global_regex_flags_(options.global_regex_flags) {
  if (patterns_.empty() && options.deny_list.empty()) {
    throw std::invalid_argument(std::string(kPatternsOrDenyListRequired));
  }
  set_deny_list(std::move(options.deny_list));
}

void PatternRecognizer::set_deny_list(std::vector<std::string> deny_list) {
  deny_list_ = std::move(deny_list);
  const bool any = std::any_of(deny_list_.begin(), deny_list_.end(),
                               [](const std::string& w) { return !w.empty(); });
  deny_list_pattern_ =
      any ? std::make_shared<Pattern>(std::string(kDenyListPatternName),
                                      LiteralWordsExpression(deny_list_), deny_list_score_)
          : nullptr;
}

void PatternRecognizer::set_deny_list_score(double score) {
  deny_list_score_ = score;
  if (deny_list_pattern_) deny_list_pattern_->set_score(score);
}

std::optional<bool> PatternRecognizer::ValidateResult(std::u32string_view) const {
  return std::nullopt;
}

bool PatternRecognizer::InvalidateResult(std::u32string_view) const { return false; }

void PatternRecognizer::AddMatches(const Subject& subject, const Pattern& pattern, uint32_t flags,
                                   bool validate, std::vector<RecognizerResult>& out) const {
  const std::u32string_view text = subject.text();
  const auto compiled = pattern.Compiled(flags);
  const double pattern_score = pattern.score();
  const std::string recognizer_id = id();
  // One explanation per pattern and call, shared by its findings until one of
  // them is changed or handed to a caller (see UnshareExplanations).
  std::shared_ptr<AnalysisExplanation> shared[2];
  compiled->ForEachMatch(text, [&](const text::Span& span) {
    if (span.start == span.end) return;
    double score = pattern_score;
    std::optional<bool> validation;
    if (validate) {
      const std::u32string_view matched = text.substr(span.start, span.length());
      validation = ValidateResult(matched);
      if (validation) score = *validation ? 1.0 : 0.0;
      if (InvalidateResult(matched)) score = 0.0;
    }
    if (score <= 0.0) return;
    auto& explanation = shared[validation.has_value() ? 1 : 0];
    if (!explanation) {
      explanation = std::make_shared<AnalysisExplanation>(name(), pattern_score);
      explanation->score = score;
      explanation->pattern_name = pattern.name();
      explanation->pattern = pattern.regex();
      explanation->validation_result = validation;
      explanation->regex_flags = static_cast<int64_t>(flags);
    }
    RecognizerResult result;
    result.entity_type = supported_entity();
    result.start = span.start;
    result.end = span.end;
    result.score = score;
    result.analysis_explanation = explanation;
    result.recognition_metadata.Set(std::string(kRecognizerNameKey), name());
    result.recognition_metadata.Set(std::string(kRecognizerIdentifierKey), recognizer_id);
    out.push_back(std::move(result));
  });
}

std::vector<RecognizerResult> PatternRecognizer::Analyze(const Subject& subject,
                                                         const std::vector<std::string>&,
                                                         const NlpArtifacts*,
                                                         const AnalyzeOptions& options) {
  const uint32_t flags = options.regex_flags.value_or(global_regex_flags_);
  std::vector<RecognizerResult> results;
  for (const auto& pattern : patterns_) {
    AddMatches(subject, *pattern, flags, /*validate=*/true, results);
  }
  if (deny_list_pattern_) {
    AddMatches(subject, *deny_list_pattern_, flags, /*validate=*/false, results);
  }
  if (extend_to_word_end_) {
    const std::u32string_view text = subject.text();
    for (auto& r : results) {
      if (r.end <= r.start || r.end >= static_cast<int64_t>(text.size())) continue;
      if (auto tail = WordTail().MatchAt(text, static_cast<size_t>(r.end))) r.end = tail->end;
    }
  }
  if (exclude_url_overlaps_) {
    std::erase_if(results,
                  [&](const RecognizerResult& r) { return subject.OverlapsUrl(r.start, r.end); });
  }
  if (result_score_cap_) {
    for (auto& r : results) r.score = std::min(r.score, *result_score_cap_);
  }
  return results;
}

}  // namespace zp::analysis
