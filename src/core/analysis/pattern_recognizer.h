// A recognizer that reports every match of its patterns, and every occurrence
// of the literal words of its deny list, as a finding of its one entity type.
#ifndef ZP_CORE_ANALYSIS_PATTERN_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PATTERN_RECOGNIZER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/by_flags.h"
#include "analysis/entity_recognizer.h"
#include "analysis/pattern.h"
#include "regex/literal_words.h"
#include "regex/python_flags.h"

namespace zp::analysis {

inline constexpr std::string_view kPatternsOrDenyListRequired =
    "Pattern recognizer should be initialized with patterns or with deny list";

struct PatternRecognizerOptions {
  std::string supported_entity;
  std::string name = "PatternRecognizer";
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::vector<PatternPtr> patterns;
  std::vector<std::string> deny_list;
  std::vector<std::string> context;
  double deny_list_score = 1.0;
  uint32_t global_regex_flags = regex::kDefaultRecognizerFlags;
  std::string version = EntityRecognizer::kDefaultVersion;
};

class PatternRecognizer : public EntityRecognizer {
 public:
  // Throws std::invalid_argument when there are neither patterns nor a deny
  // list.
  explicit PatternRecognizer(PatternRecognizerOptions options);

  // Runs every pattern over the whole text, then the deny list. Each match
  // that is not empty and keeps a positive score is one finding, in pattern
  // order and then text order.
  std::vector<RecognizerResult> Analyze(const Subject& subject,
                                        const std::vector<std::string>& entities,
                                        const nlp::NlpArtifacts* nlp_artifacts,
                                        const AnalyzeOptions& options) override;

  // Adds to `out` the compiled form of every pattern Analyze matches with the
  // regex engine under `options` (digit-run expressions are served by the
  // text's digit runs); a pattern that does not compile is left for Analyze
  // to report.
  void AddCompiledPatterns(const AnalyzeOptions& options,
                           std::vector<const regex::Regex*>& out) const;

  // Returns true or false to score a match 1.0 or drop it; nullopt keeps the
  // pattern's score.
  virtual std::optional<bool> ValidateResult(std::u32string_view matched) const;
  // Returns true to drop a match outright.
  virtual bool InvalidateResult(std::u32string_view matched) const;

  const std::vector<PatternPtr>& patterns() const { return patterns_; }
  // Replaces the patterns; not while another thread analyses with this
  // recognizer.
  void set_patterns(std::vector<PatternPtr> patterns);
  const std::vector<std::string>& deny_list() const { return deny_list_; }
  // Replaces the deny list; not while another thread analyses with this
  // recognizer.
  void set_deny_list(std::vector<std::string> deny_list);
  double deny_list_score() const { return deny_list_score_; }
  void set_deny_list_score(double score);
  uint32_t global_regex_flags() const { return global_regex_flags_; }
  void set_global_regex_flags(uint32_t flags) { global_regex_flags_ = flags; }
  const std::string& supported_entity() const { return supported_entities().front(); }

  // Post-processing that some recognizers of the system switch on.
  // Drops findings that overlap a URL span of the text.
  void set_exclude_url_overlaps(bool on) { exclude_url_overlaps_ = on; }
  bool exclude_url_overlaps() const { return exclude_url_overlaps_; }
  // Extends a finding that ends inside a word to the end of that word, so no
  // tail of a name is left out of it.
  void set_extend_to_word_end(bool on) { extend_to_word_end_ = on; }
  bool extend_to_word_end() const { return extend_to_word_end_; }
  // Lowers every returned score to at most `cap`.
  void set_result_score_cap(std::optional<double> cap) { result_score_cap_ = cap; }

 private:
  // The literal words of the recognizer under some flags: the deny list, then
  // the words of each pattern made of alternatives (see Pattern).
  struct Literals;
  // What one pass over a text found of them.
  struct LiteralSpans;

  std::shared_ptr<AnalysisExplanation> NewExplanation(const Pattern& pattern,
                                                      std::string pattern_text, double score,
                                                      std::optional<bool> validation,
                                                      uint32_t flags) const;
  // Returns the metadata every finding of this recognizer carries.
  RecognitionMetadata FindingMetadata() const;
  // Adds a finding whose explanation `explanation` other findings of the
  // same call may share, with `metadata` (shared too until one changes).
  void AddResult(const text::Span& span, double score,
                 std::shared_ptr<AnalysisExplanation> explanation,
                 const RecognitionMetadata& metadata, std::vector<RecognizerResult>& out) const;
  // Adds the findings of `pattern`, whose spans `for_each_span(on_span)` gives.
  template <typename ForEachSpan>
  void AddMatches(const Subject& subject, const Pattern& pattern, uint32_t flags,
                  ForEachSpan&& for_each_span, std::vector<RecognizerResult>& out) const;
  // Adds the deny-list findings: `spans` from the literal pass, or null to run
  // the expression.
  void AddDenyListMatches(const Subject& subject, uint32_t flags, const LiteralSpans* spans,
                          std::vector<RecognizerResult>& out) const;
  // Returns the literals for `flags`, made on first use; null when only the
  // expressions give the exact spans under these flags.
  const Literals* LiteralsFor(uint32_t flags) const;
  // Finds in one pass over the text what the deny list and the patterns made
  // of alternatives match; null when LiteralsFor is null.
  std::unique_ptr<LiteralSpans> FindLiterals(const Subject& subject, uint32_t flags,
                                             const AnalyzeOptions& options) const;

  std::vector<PatternPtr> patterns_;
  std::vector<std::string> deny_list_;
  double deny_list_score_;
  // Names the deny-list findings in explanations; matched by LiteralsFor.
  PatternPtr deny_list_pattern_;
  // Read without a lock; emptied when the patterns or the deny list change.
  ByFlags<std::shared_ptr<const Literals>> literals_;
  uint32_t global_regex_flags_;
  bool exclude_url_overlaps_ = false;
  bool extend_to_word_end_ = false;
  std::optional<double> result_score_cap_;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_PATTERN_RECOGNIZER_H_
