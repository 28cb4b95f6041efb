/*
 * Tests IsStopWord. It matches whole words in any case, treats a typographic apostrophe like an
 * ASCII one, and rejects prefixes, suffixed forms, numbers, punctuation, non-ASCII words and the
 * empty string. The second test keeps the stop list apart from the recognizers' context words,
 * because the pipeline never makes a stop word a keyword.
 */
#include "nlp/stop_words.h"

#include <gtest/gtest.h>

#include <string>

#include "recognizer_context_words.h"
#include "text/code_points.h"

namespace zp::nlp {
namespace {

TEST(StopWordsTest, RecognisesFunctionWordsInAnyCase) {
  const struct {
    const char* name;
    std::u32string word;
    bool expected;
  } cases[] = {
      {"article", U"the", true},
      {"capitalised", U"The", true},
      {"upper_case", U"WITH", true},
      {"pronoun", U"they", true},
      {"auxiliary", U"was", true},
      {"modal", U"should", true},
      {"preposition", U"through", true},
      {"contraction", U"don't", true},
      {"contraction_typographic_apostrophe", U"Don\u2019t", true},
      {"content_noun", U"school", false},
      {"content_verb", U"transfer", false},
      {"indonesian_function_word", U"yang", false},
      {"number", U"3201", false},
      {"punctuation", U".", false},
      {"prefix_of_stop_word", U"th", false},
      {"stop_word_with_suffix", U"thereof", false},
      {"non_ascii", U"\u00FCber", false},
      {"empty", U"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsStopWord(c.word), c.expected);
  }
}

TEST(StopWordsTest, NoContextWordIsAStopWord) {
  for (std::u32string_view word : testing::kContextWords) {
    SCOPED_TRACE(text::ToUtf8(word));
    EXPECT_FALSE(IsStopWord(word));
  }
}

}  // namespace
}  // namespace zp::nlp
