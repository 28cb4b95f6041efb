// Test support: artifacts whose tokens are the blank-separated runs of a text,
// each lemma its token's text. Tests set the keywords they need.
#ifndef ZP_TESTS_CORE_ANALYSIS_BLANK_TOKENS_H_
#define ZP_TESTS_CORE_ANALYSIS_BLANK_TOKENS_H_

#include <string>
#include <string_view>

#include "analysis/nlp_artifacts.h"

namespace zp::analysis::test_support {

inline NlpArtifacts BlankTokens(std::u32string_view text) {
  NlpArtifacts a;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == U' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != U' ') ++j;
    if (j > i) {
      Token t;
      t.idx = static_cast<int64_t>(i);
      t.length = static_cast<int64_t>(j - i);
      t.lemma = std::u32string(text.substr(i, j - i));
      a.tokens.push_back(t);
      a.tokens_indices.push_back(t.idx);
      a.lemmas.push_back(t.lemma);
    }
    i = j;
  }
  return a;
}

}  // namespace zp::analysis::test_support

#endif  // ZP_TESTS_CORE_ANALYSIS_BLANK_TOKENS_H_
