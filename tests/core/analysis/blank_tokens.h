// Test support: artifacts whose tokens are the blank-separated runs of a text,
// each lemma its token's text unless `lemmas` says otherwise. Tests give the
// keywords they need.
#ifndef ZP_TESTS_CORE_ANALYSIS_BLANK_TOKENS_H_
#define ZP_TESTS_CORE_ANALYSIS_BLANK_TOKENS_H_

#include <string>
#include <string_view>
#include <vector>

#include "nlp/nlp_artifacts.h"

namespace zp::analysis::test_support {

inline nlp::NlpArtifacts BlankTokens(std::u32string_view text,
                                     const std::vector<std::u32string>& keywords = {},
                                     std::vector<std::u32string> lemmas = {}) {
  std::vector<nlp::Token> tokens;
  std::vector<int64_t> indices;
  std::vector<std::u32string> texts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == U' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != U' ') ++j;
    if (j > i) {
      nlp::Token t;
      t.idx = static_cast<int64_t>(i);
      t.length = static_cast<int64_t>(j - i);
      tokens.push_back(t);
      indices.push_back(t.idx);
      texts.emplace_back(text.substr(i, j - i));
    }
    i = j;
  }
  return nlp::NlpArtifacts::FromLists(std::move(tokens), std::move(indices),
                                      lemmas.empty() ? texts : lemmas, keywords);
}

}  // namespace zp::analysis::test_support

#endif  // ZP_TESTS_CORE_ANALYSIS_BLANK_TOKENS_H_
