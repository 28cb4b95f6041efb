// Raises a finding's score when one of its recognizer's context words is among
// the keyword lemmas and lemma phrases around it, or among the caller's
// context words.
#ifndef ZP_CORE_ANALYSIS_LEMMA_CONTEXT_ENHANCER_H_
#define ZP_CORE_ANALYSIS_LEMMA_CONTEXT_ENHANCER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/context_aware_enhancer.h"
#include "analysis/log_sink.h"

namespace zp::analysis {

class LemmaContextEnhancer : public ContextAwareEnhancer {
 public:
  LemmaContextEnhancer(EnhancerSettings settings, int max_phrase_words)
      : ContextAwareEnhancer(settings), max_phrase_words_(max_phrase_words) {}

  // Works on copies: the given findings are never changed.
  std::vector<RecognizerResult> EnhanceUsingContext(
      const Subject& subject, std::vector<RecognizerResult> raw_results,
      const nlp::NlpArtifacts& nlp_artifacts,
      const std::vector<const EntityRecognizer*>& recognizers,
      const std::vector<std::string>& context) const override;

  // Messages of the enhancement go to `sink` (unowned; null for none).
  void set_log_sink(const LogSink* sink) { log_ = sink; }

  int max_phrase_words() const { return max_phrase_words_; }
  void set_max_phrase_words(int n) { max_phrase_words_ = n; }

  // Returns the distinct lower-cased keyword lemmas and phrases around the
  // finding that starts at `start`, or {""} when there are no tokens.
  // Returns nullopt when the finding starts after the last token.
  std::optional<std::vector<std::u32string>> ExtractSurroundingWords(
      const nlp::NlpArtifacts& artifacts, int64_t start) const;

  // Returns the position of the token that holds or follows `start`.
  static std::optional<int64_t> TokenIndex(const nlp::NlpArtifacts& artifacts, int64_t start);

  // Returns the position of the token that holds `start` (or the first token
  // after it), or nullopt when the finding starts after the last token.
  static std::optional<size_t> FindIndexOfMatchToken(int64_t start,
                                                     const std::vector<int64_t>& tokens_indices,
                                                     const std::vector<int64_t>& token_lengths);

  using KeywordSet = std::unordered_set<std::u32string>;

  // Collects up to n_words + 1 keyword lemmas, from `index` outward.
  static std::vector<std::u32string> AddNWords(int64_t index, int64_t n_words,
                                               const std::vector<std::u32string>& lemmas,
                                               const KeywordSet& keywords, bool is_backward);

  // Collects phrases of 2 to max_phrase_words keyword lemmas around `index`.
  std::vector<std::u32string> ExtractPhrases(int64_t index, int64_t n_words,
                                             const std::vector<std::u32string>& lemmas,
                                             const KeywordSet& keywords, bool is_backward) const;

  // Returns the recognizer context word supported by `context_list` (exact
  // match first, then all its words inside one item), lower-cased, or "".
  static std::u32string FindSupportiveWord(const std::vector<std::u32string>& context_list,
                                           const std::vector<std::u32string>& recognizer_context,
                                           const LogSink* log = nullptr);

 private:
  int max_phrase_words_;
  const LogSink* log_ = nullptr;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_LEMMA_CONTEXT_ENHANCER_H_
