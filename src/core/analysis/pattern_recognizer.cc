#include "analysis/pattern_recognizer.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "analysis/pattern_scan.h"
#include "regex/python_dialect.h"
#include "regex/url_spans.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace {

constexpr std::string_view kDenyListPatternName = "deny_list";

const regex::Regex& WordTail() {
  static const auto compiled = regex::Regex::Compile(U"\\w+", 0);
  return *compiled;
}

// The tag of the deny list's words; the patterns made of alternatives take the
// bits above it, one each.
constexpr uint32_t kDenyTag = 1;
constexpr size_t kMaxLiteralPatterns = 31;

}  // namespace

struct PatternRecognizer::Literals {
  Literals(const std::vector<regex::LiteralWords::Word>& all, uint32_t flags,
           std::vector<const Pattern*> with_words)
      : words(all, flags), patterns(std::move(with_words)) {}

  // The deny list's words first, so that a word of both is found as the deny
  // list's own.
  const regex::LiteralWords words;
  const std::vector<const Pattern*> patterns;  // pattern i tags its words 2 << i
};

struct PatternRecognizer::LiteralSpans {
  const Literals* literals;
  // By pattern, in the order of literals->patterns; a pattern whose lead
  // matched empty is not exact here and runs its expression.
  std::vector<std::vector<text::Span>> by_pattern;
  std::vector<uint8_t> exact;
  std::vector<text::Span> deny;
};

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

void PatternRecognizer::set_patterns(std::vector<PatternPtr> patterns) {
  literals_.Clear();
  patterns_ = std::move(patterns);
}

void PatternRecognizer::set_deny_list(std::vector<std::string> deny_list) {
  literals_.Clear();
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
      // The words of alternatives are found by the literal pass; only the
      // lead is looked for.
      out.push_back(pattern->alternatives() ? pattern->CompiledLead(flags).get()
                                            : pattern->Compiled(flags).get());
    } catch (const regex::RegexError&) {
    }
  }
}

std::optional<bool> PatternRecognizer::ValidateResult(std::u32string_view) const {
  return std::nullopt;
}

bool PatternRecognizer::InvalidateResult(std::u32string_view) const { return false; }

const PatternRecognizer::Literals* PatternRecognizer::LiteralsFor(uint32_t flags) const {
  // Verbose flags let the engine drop white space that the escaping keeps;
  // only the expression itself is exact then.
  if (flags & regex::kVerbose) return nullptr;
  return literals_
      .Get(flags,
           [&]() -> std::shared_ptr<const Literals> {
             std::vector<regex::LiteralWords::Word> words;
             words.reserve(deny_list_.size());
             for (const auto& w : deny_list_) words.push_back({text::FromUtf8(w), kDenyTag});
             std::vector<const Pattern*> with_words;
             for (const auto& pattern : patterns_) {
               if (!pattern->alternatives() || with_words.size() == kMaxLiteralPatterns) continue;
               const uint32_t tag = 2u << with_words.size();
               for (const auto& w : pattern->alternatives()->words) {
                 words.push_back({text::FromUtf8(w), tag});
               }
               with_words.push_back(pattern.get());
             }
             auto literals = std::make_shared<const Literals>(words, flags, std::move(with_words));
             if (!literals->words.exact()) return nullptr;
             return literals;
           })
      .get();
}

namespace {

// Returns the next place after `p` where the walk below has something to do:
// a word may start there, or the lead of a stream that still follows its own
// `finditer` starts there or was passed over (and is looked for again there).
// At every place between, no word starts and no lead does.
size_t NextPlace(const regex::LiteralWords& words, std::u32string_view text, size_t p,
                 const std::vector<uint8_t>& exact,
                 const std::vector<std::optional<text::Span>>& next_lead) {
  size_t next = p + 1;
  size_t bound = text.size();
  for (size_t i = 0; i < next_lead.size(); ++i) {
    if (!exact[i] || !next_lead[i]) continue;
    bound = std::min(bound, std::max(static_cast<size_t>(next_lead[i]->start), next));
  }
  while (next < bound && !words.MayStartAt(text, next)) ++next;
  return next;
}

}  // namespace

std::unique_ptr<PatternRecognizer::LiteralSpans> PatternRecognizer::FindLiterals(
    const Subject& subject, uint32_t flags, const AnalyzeOptions& options) const {
  const Literals* literals = LiteralsFor(flags);
  if (!literals) return nullptr;
  auto found = std::make_unique<LiteralSpans>();
  found->literals = literals;
  const std::u32string_view text = subject.text();
  // One stream per pattern made of alternatives, then the deny list's; each
  // keeps the place where its own `finditer` would look next.
  const size_t k = literals->patterns.size();
  found->by_pattern.resize(k);
  found->exact.assign(k, 1);
  std::vector<uint32_t> tags(k + 1);
  std::vector<size_t> cursor(k + 1, 0);
  std::vector<size_t> ends(k + 1);
  std::vector<std::shared_ptr<const regex::Regex>> leads(k);
  // The first match of each lead from its stream's place on: the expression
  // tries the lead first at every place, then the words.
  std::vector<std::optional<text::Span>> next_lead(k);
  for (size_t i = 0; i < k; ++i) {
    tags[i] = 2u << i;
    leads[i] = literals->patterns[i]->CompiledLead(flags);
    if (!options.pattern_scan || options.pattern_scan->MayMatch(*leads[i])) {
      next_lead[i] = leads[i]->SearchFrom(text, 0);
    }
  }
  tags[k] = deny_list_pattern_ ? kDenyTag : 0;
  const regex::LiteralWords& words = literals->words;
  for (size_t p = 0; p < text.size(); p = NextPlace(words, text, p, found->exact, next_lead)) {
    words.LongestAt(text, p, tags.data(), ends.data(), k + 1);
    for (size_t i = 0; i < k; ++i) {
      if (cursor[i] > p || !found->exact[i]) continue;
      std::optional<text::Span>& lead = next_lead[i];
      // A word took the place where the lead matched: look again from here.
      if (lead && static_cast<size_t>(lead->start) < p) lead = leads[i]->SearchFrom(text, p);
      if (lead && static_cast<size_t>(lead->start) == p) {
        if (lead->end == lead->start) {
          found->exact[i] = 0;  // empty matches step on as only the expression knows
          continue;
        }
        found->by_pattern[i].push_back(*lead);
        cursor[i] = static_cast<size_t>(lead->end);
        lead = leads[i]->SearchFrom(text, cursor[i]);
      } else if (ends[i] != regex::LiteralWords::kNoMatch) {
        found->by_pattern[i].push_back({static_cast<int64_t>(p), static_cast<int64_t>(ends[i])});
        cursor[i] = ends[i];
      }
    }
    if (cursor[k] <= p && ends[k] != regex::LiteralWords::kNoMatch) {
      found->deny.push_back({static_cast<int64_t>(p), static_cast<int64_t>(ends[k])});
      cursor[k] = ends[k];
    }
  }
  return found;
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

RecognitionMetadata PatternRecognizer::FindingMetadata() const {
  RecognitionMetadata metadata;
  metadata.Set(std::string(kRecognizerNameKey), name());
  metadata.Set(std::string(kRecognizerIdentifierKey), id());
  return metadata;
}

void PatternRecognizer::AddResult(const text::Span& span, double score,
                                  std::shared_ptr<AnalysisExplanation> explanation,
                                  const RecognitionMetadata& metadata,
                                  std::vector<RecognizerResult>& out) const {
  RecognizerResult result;
  result.entity_type = supported_entity();
  result.start = span.start;
  result.end = span.end;
  result.score = score;
  result.analysis_explanation = std::move(explanation);
  result.explanation_shared = true;
  result.recognition_metadata = metadata;
  out.push_back(std::move(result));
}

template <typename ForEachSpan>
void PatternRecognizer::AddMatches(const Subject& subject, const Pattern& pattern, uint32_t flags,
                                   ForEachSpan&& for_each_span,
                                   std::vector<RecognizerResult>& out) const {
  const std::u32string_view text = subject.text();
  const double pattern_score = pattern.score();
  const RecognitionMetadata metadata = FindingMetadata();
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
    if (!explanation)
      explanation = NewExplanation(pattern, pattern.regex(), score, validation, flags);
    AddResult(span, score, explanation, metadata, out);
  });
}

void PatternRecognizer::AddDenyListMatches(const Subject& subject, uint32_t flags,
                                           const LiteralSpans* spans,
                                           std::vector<RecognizerResult>& out) const {
  const Pattern& pattern = *deny_list_pattern_;
  const double score = pattern.score();
  if (score <= 0.0) return;
  const RecognitionMetadata metadata = FindingMetadata();
  const std::u32string_view text = subject.text();
  if (!spans) {
    const auto compiled = pattern.Compiled(flags);
    std::shared_ptr<AnalysisExplanation> shared;
    compiled->ForEachMatch(
        text,
        [&](const text::Span& span) {
          if (span.start == span.end) return;
          if (!shared) {
            shared = NewExplanation(pattern, pattern.regex(), score, std::nullopt, flags);
          }
          AddResult(span, score, shared, metadata, out);
        },
        0, regex::Regex::Check::kNone);
    return;
  }
  // Each finding is explained by the expression of its own word: the one of
  // the whole list, copied into every finding handed out, would make memory
  // grow with words times findings.
  std::unordered_map<size_t, std::shared_ptr<AnalysisExplanation>> by_word;
  const regex::LiteralWords& words = spans->literals->words;
  for (const text::Span& span : spans->deny) {
    const size_t index = words.WordIndexOf(text, span);
    auto& explanation = by_word[index];
    if (!explanation) {
      const std::string pattern_text =
          index < deny_list_.size() ? LiteralWordsExpression({deny_list_[index]}) : pattern.regex();
      explanation = NewExplanation(pattern, pattern_text, score, std::nullopt, flags);
    }
    AddResult(span, score, explanation, metadata, out);
  }
}

std::vector<RecognizerResult> PatternRecognizer::Analyze(const Subject& subject,
                                                         const std::vector<std::string>&,
                                                         const nlp::NlpArtifacts*,
                                                         const AnalyzeOptions& options) {
  const uint32_t flags = options.regex_flags.value_or(global_regex_flags_);
  std::vector<RecognizerResult> results;
  const std::u32string_view text = subject.text();
  // The literal pass runs at most once, when a pattern or the deny list first
  // needs it: by then the flags have compiled.
  std::optional<std::unique_ptr<LiteralSpans>> literals;
  const auto literal_spans = [&]() -> const LiteralSpans* {
    if (!literals) literals = FindLiterals(subject, flags, options);
    return literals->get();
  };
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
    if (pattern->alternatives()) {
      const LiteralSpans* found = literal_spans();
      if (found) {
        const auto& with_words = found->literals->patterns;
        const size_t i = static_cast<size_t>(
            std::find(with_words.begin(), with_words.end(), pattern.get()) - with_words.begin());
        if (i < with_words.size() && found->exact[i]) {
          AddMatches(
              subject, *pattern, flags,
              [&](auto&& on_span) {
                for (const text::Span& span : found->by_pattern[i]) on_span(span);
              },
              results);
          continue;
        }
      }
    }
    if (options.pattern_scan && !options.pattern_scan->MayMatch(*compiled)) continue;
    if (regex::IsSignAnchored(*compiled)) {
      // Addresses are tried only at their dots and colons.
      AddMatches(
          subject, *pattern, flags,
          [&](auto&& on_span) {
            for (const text::Span& span : regex::FindSignAnchoredSpans(text, *compiled)) {
              on_span(span);
            }
          },
          results);
      continue;
    }
    AddMatches(
        subject, *pattern, flags,
        [&](auto&& on_span) {
          // A subject's text holds valid code points only.
          compiled->ForEachMatch(text, on_span, 0, regex::Regex::Check::kNone);
        },
        results);
  }
  if (deny_list_pattern_ && deny_list_pattern_->score() > 0.0) {
    AddDenyListMatches(subject, flags, literal_spans(), results);
  }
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
