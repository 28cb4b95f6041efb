// What the language pipeline learnt about a text: its tokens with their
// offsets, the lemma of each token, and the keywords (lower-cased lemmas that
// are not stop words, punctuation or blanks), handed to every recognizer of an
// analysis. Tokens are spans of the text; lemmas and keywords are ids of the
// text's distinct strings, so a text costs a few integers per token.
#ifndef ZP_CORE_NLP_NLP_ARTIFACTS_H_
#define ZP_CORE_NLP_NLP_ARTIFACTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nlp/context_words.h"
#include "nlp/interner.h"
#include "nlp/named_entities.h"

namespace zp::nlp {

struct Token {
  int64_t idx = 0;     // code-point offset of the token's first character
  int64_t length = 0;  // in code points
  bool is_stop = false;
  bool is_punct = false;
  bool is_space = false;
};

class NlpArtifacts {
 public:
  // Builds artifacts from lists, as a caller gives them: `tokens_indices`
  // beside the tokens' own offsets, lemmas and keywords as strings.
  static NlpArtifacts FromLists(std::vector<Token> tokens, std::vector<int64_t> tokens_indices,
                                const std::vector<std::u32string>& lemmas,
                                const std::vector<std::u32string>& keywords);

  // Returns the keywords of artifacts that a caller gave lemmas but no
  // keywords for: every non-empty lemma, lower-cased, in order (repeats kept).
  static std::vector<std::u32string> KeywordsOfLemmas(const std::vector<std::u32string>& lemmas);

  std::string language;
  std::vector<Token> tokens;
  // The named entities of the text, sorted by start, when the analysis asked
  // for them; `entity_model` names the model that found them.
  std::vector<NamedEntity> entities;
  std::string entity_model;

  // Appends a lemma (in token order) and returns its id.
  uint32_t AddLemma(std::u32string_view lemma) {
    const uint32_t id = InternLemma(lemma);
    lemmas_.push_back(id);
    return id;
  }
  // Returns the id of `lemma` (its lower-cased form known), without appending it.
  uint32_t InternLemma(std::u32string_view lemma);
  // Appends the lemma `id` had from InternLemma.
  void AddLemmaId(uint32_t id) { lemmas_.push_back(id); }
  // Appends a keyword (in text order), already lower-cased.
  void AddKeyword(std::u32string_view keyword);
  void AddKeywordId(uint32_t id);

  // Gives back the room the lists grew beyond their size: the artifacts of a
  // long text stay alive through the whole analysis.
  void ShrinkToFit() {
    tokens.shrink_to_fit();
    lemmas_.shrink_to_fit();
    keywords_.shrink_to_fit();
  }

  size_t lemma_count() const { return lemmas_.size(); }
  // The lemma of position `i`, as written.
  std::u32string_view Lemma(size_t i) const { return strings_.View(lemmas_[i]); }
  uint32_t LemmaId(size_t i) const { return lemmas_[i]; }
  // The id of the lower-cased form of string `id`.
  uint32_t LowerId(uint32_t id) const { return facts_[id].lower; }
  // Returns whether string `id` is one of the keywords.
  bool IsKeywordId(uint32_t id) const { return facts_[id].keyword; }
  // Returns whether `lemma` (already lower-cased) is a keyword of the text.
  bool IsKeyword(std::u32string_view lemma) const;
  std::u32string_view String(uint32_t id) const { return strings_.View(id); }
  // CharMask and PairMask of string `id`, a lemma's lower-cased form (LowerId).
  uint64_t Mask(uint32_t id) const { return facts_[id].mask; }
  uint64_t PairMask(uint32_t id) const { return facts_[id].pairs; }
  // TextHash of string `id`, a lemma's lower-cased form (LowerId).
  const TextHash& Hash(uint32_t id) const { return facts_[id].hash; }

  // The offsets of the tokens, or those a caller gave.
  std::vector<int64_t> TokensIndices() const;
  std::vector<std::u32string> LemmaStrings() const;
  std::vector<std::u32string> KeywordStrings() const;

 private:
  uint32_t Intern(std::u32string_view s);

  Interner strings_;  // lemmas, their lower-cased forms, keywords
  // What is known of each string, by id: one record, so that a new string
  // grows one vector.
  struct Facts {
    uint32_t lower = UINT32_MAX;  // worked out when a lemma needs it
    bool keyword = false;
    bool has_masks = false;  // the masks are made for lower-cased forms only
    uint64_t mask = 0;
    uint64_t pairs = 0;
    TextHash hash;
  };
  std::vector<Facts> facts_;
  std::vector<uint32_t> lemmas_;  // by position
  std::vector<uint32_t> keywords_;
  std::vector<int64_t> tokens_indices_;  // a caller's
  bool given_indices_ = false;
  std::u32string scratch_;
};

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_NLP_ARTIFACTS_H_
