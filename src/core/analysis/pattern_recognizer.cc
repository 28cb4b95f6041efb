#include "analysis/pattern_recognizer.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "analysis/pattern_scan.h"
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
  deny_words_.Clear();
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

void PatternRecognizer::AddCompiledPatterns(const AnalyzeOptions& options,
                                            std::vector<const regex::Regex*>& out) const {
  const uint32_t flags = options.regex_flags.value_or(global_regex_flags_);
  for (const auto& pattern : patterns_) {
    // Digit-run expressions are served by the text's digit runs instead.
    if (pattern->DigitRun(flags)) continue;
    try {
      out.push_back(pattern->Compiled(flags).get());
    } catch (const regex::RegexError&) {
    }
  }
}

std::optional<bool> PatternRecognizer::ValidateResult(std::u32string_view) const {
  return std::nullopt;
}

bool PatternRecognizer::InvalidateResult(std::u32string_view) const { return false; }

const regex::LiteralWords* PatternRecognizer::DenyWords(uint32_t flags) const {
  // Verbose flags let the engine drop white space that the escaping keeps;
  // only the expression itself is exact then.
  if (flags & regex::kVerbose) return nullptr;
  return deny_words_
      .Get(flags,
           [&] {
             std::vector<regex::LiteralWords::Word> words;
             words.reserve(deny_list_.size());
             for (const auto& w : deny_list_) words.push_back({text::FromUtf8(w)});
             auto matcher = std::make_shared<const regex::LiteralWords>(words, flags);
             if (!matcher->exact()) matcher = nullptr;
             return matcher;
           })
      .get();
}

std::shared_ptr<AnalysisExplanation> PatternRecognizer::NewExplanation(
    const Pattern& pattern, std::string pattern_text, double score, std::optional<bool> validation,
    uint32_t flags) const {
  auto explanation = std::make_shared<AnalysisExplanation>(name(), pattern.score());
  explanation->score = score;
  explanation->pattern_name = pattern.name();
  explanation->pattern = std::move(pattern_text);
  explanation->validation_result = validation;
  explanation->regex_flags = static_cast<int64_t>(flags);
  return explanation;
}

void PatternRecognizer::AddResult(const text::Span& span, double score,
                                  std::shared_ptr<AnalysisExplanation> explanation,
                                  const std::string& recognizer_id,
                                  std::vector<RecognizerResult>& out) const {
  RecognizerResult result;
  result.entity_type = supported_entity();
  result.start = span.start;
  result.end = span.end;
  result.score = score;
  result.analysis_explanation = std::move(explanation);
  result.recognition_metadata.Set(std::string(kRecognizerNameKey), name());
  result.recognition_metadata.Set(std::string(kRecognizerIdentifierKey), recognizer_id);
  out.push_back(std::move(result));
}

template <typename ForEachSpan>
void PatternRecognizer::AddMatches(const Subject& subject, const Pattern& pattern, uint32_t flags,
                                   ForEachSpan&& for_each_span,
                                   std::vector<RecognizerResult>& out) const {
  const std::u32string_view text = subject.text();
  const double pattern_score = pattern.score();
  const std::string recognizer_id = id();
  // One explanation per pattern and call, shared by its findings until one of
  // them is changed or handed to a caller (see UnshareExplanations).
  std::shared_ptr<AnalysisExplanation> shared[2];
  for_each_span([&](const text::Span& span) {
    if (span.start == span.end) return;
    double score = pattern_score;
    const std::u32string_view matched = text.substr(span.start, span.length());
    const std::optional<bool> validation = ValidateResult(matched);
    if (validation) score = *validation ? 1.0 : 0.0;
    if (InvalidateResult(matched)) score = 0.0;
    if (score <= 0.0) return;
    auto& explanation = shared[validation.has_value() ? 1 : 0];
    if (!explanation) explanation = NewExplanation(pattern, pattern.regex(), score, validation, flags);
    AddResult(span, score, explanation, recognizer_id, out);
  });
}

void PatternRecognizer::AddDenyListMatches(const Subject& subject, uint32_t flags,
                                           std::vector<RecognizerResult>& out) const {
  const Pattern& pattern = *deny_list_pattern_;
  const double score = pattern.score();
  if (score <= 0.0) return;
  const std::string recognizer_id = id();
  const std::u32string_view text = subject.text();
  const regex::LiteralWords* words = DenyWords(flags);
  if (!words) {
    const auto compiled = pattern.Compiled(flags);
    std::shared_ptr<AnalysisExplanation> shared;
    compiled->ForEachMatch(text, [&](const text::Span& span) {
      if (span.start == span.end) return;
      if (!shared) shared = NewExplanation(pattern, pattern.regex(), score, std::nullopt, flags);
      AddResult(span, score, shared, recognizer_id, out);
    });
    return;
  }
  // Each finding is explained by the expression of its own word: the one of
  // the whole list, copied into every finding handed out, would make memory
  // grow with words times findings.
  std::unordered_map<size_t, std::shared_ptr<AnalysisExplanation>> by_word;
  words->ForEachMatch(text, ~uint32_t{0}, [&](const text::Span& span) {
    const size_t index = words->WordIndexOf(text, span);
    auto& explanation = by_word[index];
    if (!explanation) {
      const std::string pattern_text =
          index < deny_list_.size() ? LiteralWordsExpression({deny_list_[index]}) : pattern.regex();
      explanation = NewExplanation(pattern, pattern_text, score, std::nullopt, flags);
    }
    AddResult(span, score, explanation, recognizer_id, out);
  });
}

std::vector<RecognizerResult> PatternRecognizer::Analyze(const Subject& subject,
                                                         const std::vector<std::string>&,
                                                         const NlpArtifacts*,
                                                         const AnalyzeOptions& options) {
  const uint32_t flags = options.regex_flags.value_or(global_regex_flags_);
  std::vector<RecognizerResult> results;
  const std::u32string_view text = subject.text();
  for (const auto& pattern : patterns_) {
    const auto compiled = pattern->Compiled(flags);
    if (const regex::DigitRunShape* shape = pattern->DigitRun(flags)) {
      // The text's digit runs, found once, are this expression's matches.
      AddMatches(
          subject, *pattern, flags,
          [&](auto&& on_span) {
            for (const text::Span& run : subject.DigitRuns(flags)) {
              if (shape->Fits(text, run)) on_span(run);
            }
          },
          results);
      continue;
    }
    if (options.pattern_scan && !options.pattern_scan->MayMatch(*compiled)) continue;
    AddMatches(
        subject, *pattern, flags, [&](auto&& on_span) { compiled->ForEachMatch(text, on_span); },
        results);
  }
  if (deny_list_pattern_) AddDenyListMatches(subject, flags, results);
  if (extend_to_word_end_) {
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
