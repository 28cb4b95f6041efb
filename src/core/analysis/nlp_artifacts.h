// What the language pipeline learnt about a text: its tokens with their
// offsets and lemmas, and the keywords (lower-cased lemmas that are not stop
// words, punctuation or blanks), handed to every recognizer of an analysis.
#ifndef ZP_CORE_ANALYSIS_NLP_ARTIFACTS_H_
#define ZP_CORE_ANALYSIS_NLP_ARTIFACTS_H_

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace zp::analysis {

struct Token {
  int64_t idx = 0;     // code-point offset of the token's first character
  int64_t length = 0;  // in code points
  std::u32string lemma;
  bool is_stop = false;
  bool is_punct = false;
  bool is_space = false;
};

struct NlpArtifacts {
  std::string language;
  std::vector<Token> tokens;
  std::vector<int64_t> tokens_indices;   // tokens[i].idx, in order
  std::vector<std::u32string> lemmas;    // tokens[i].lemma, in order
  std::vector<std::u32string> keywords;  // in text order, repeats kept
  std::unordered_set<std::u32string> keyword_set;

  // Returns whether `lemma` (already lower-cased) is a keyword of the text.
  bool IsKeyword(const std::u32string& lemma) const { return keyword_set.count(lemma) != 0; }
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_NLP_ARTIFACTS_H_
