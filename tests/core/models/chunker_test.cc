#include "models/chunker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/code_points.h"

namespace zp::models {
namespace {

using text::Span;

// One token per white-space separated word, plus two special tokens.
struct WordCounter {
  int calls = 0;
  TokenCounter Counter() {
    return [this](std::u32string_view s) {
      ++calls;
      int64_t words = 0;
      bool in_word = false;
      for (char32_t c : s) {
        const bool space = c == U' ' || c == U'\n' || c == U'\t' || c == U'\u3000';
        if (!space && !in_word) ++words;
        in_word = !space;
      }
      return words + 2;
    };
  }
};

std::u32string U(const char* utf8) { return text::FromUtf8(utf8); }

TEST(MaxChunkTokens, Table) {
  struct Case {
    std::optional<int64_t> override_tokens;
    std::optional<int64_t> model_max;
    int64_t want;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 460},      // no tokenizer limit
      {std::nullopt, int64_t{1} << 60, 460},  // the "no limit" sentinel
      {std::nullopt, 8193, 460},
      {std::nullopt, 8192, 7372},  // largest taken at face value
      {std::nullopt, 512, 460},
      {std::nullopt, 64, 57},
      {8192, 512, 8192},  // an explicit limit gets no ratio
      {0, 512, 460},      // 0 counts as unset
      {30, std::nullopt, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.override_tokens.value_or(-99) << " "
                                    << c.model_max.value_or(-99));
    EXPECT_EQ(MaxChunkTokens(c.override_tokens, c.model_max), c.want);
  }
}

TEST(ShouldChunk, BlankTextsAreNeverCounted) {
  for (const char* blank : {"", " ", "\t\n ", "\u3000\u2028"}) {
    SCOPED_TRACE(blank);
    WordCounter counter;
    EXPECT_FALSE(ShouldChunk(U(blank), 0, counter.Counter()));
    EXPECT_TRUE(SplitText(U(blank), 0, counter.Counter()).empty());
    EXPECT_EQ(counter.calls, 0);
  }
}

TEST(ShouldChunk, ExactlyTheLimitStaysWhole) {
  WordCounter counter;
  const std::u32string text = U("one two three");  // 5 tokens
  EXPECT_FALSE(ShouldChunk(text, 5, counter.Counter()));
  EXPECT_TRUE(ShouldChunk(text, 4, counter.Counter()));
}

TEST(SentencePieces, Table) {
  struct Case {
    const char* text;
    std::vector<Span> want;
  };
  const std::vector<Case> cases = {
      {"no boundary here", {{0, 16}}},
      {"a.  b.", {{0, 2}, {4, 6}}},
      {"Hi! Yes? No.", {{0, 3}, {4, 8}, {9, 12}}},
      {"a. b. ", {{0, 2}, {3, 5}, {6, 6}}},  // trailing separator: a last, empty piece
      {"e.g. this", {{0, 4}, {5, 9}}},        // abbreviations end sentences too
      {"a.b. c", {{0, 4}, {5, 6}}},           // no white space after the first stop
      {"x.\u2029y", {{0, 2}, {3, 4}}},        // Unicode white space separates
      {" lead. x", {{0, 6}, {7, 8}}},         // leading white space stays in the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SentencePieces(U(c.text)), c.want);
  }
}

TEST(SplitText, Table) {
  struct Case {
    const char* name;
    const char* text;
    int64_t limit;
    std::vector<Span> want;
  };
  const std::vector<Case> cases = {
      {"one sentence per chunk", "a.  b.", 3, {{0, 2}, {4, 6}}},
      {"sentences packed together", "a b. c. d e.", 5, {{0, 7}, {8, 12}}},
      {"trailing white space ends in the last chunk", "a b. c d.  ", 4, {{0, 4}, {5, 11}}},
      {"leading white space in the first chunk", "  a b. c d.", 4, {{0, 6}, {7, 11}}},
      {"no boundary: words", "one two three four five", 4, {{0, 7}, {8, 18}, {19, 23}}},
      {"one long sentence sends all to words",
       "a. b c d e f. g.",
       4,
       {{0, 4}, {5, 8}, {9, 13}, {14, 16}}},
      {"all fits", "a. b.", 10, {{0, 5}}},
      {"limit below the special tokens: a word each", "x y. z", 1, {{0, 1}, {2, 4}, {5, 6}}},
      {"trailing white space in the last word chunk", "one two three  ", 4, {{0, 7}, {8, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WordCounter counter;
    EXPECT_EQ(SplitText(U(c.text), c.limit, counter.Counter()), c.want);
  }
}

TEST(SplitByWords, AnOverlongWordIsAChunkOfItsOwn) {
  // Counts characters, so a long word alone is over the limit.
  TokenCounter chars = [](std::u32string_view s) { return static_cast<int64_t>(s.size()); };
  EXPECT_EQ(SplitByWords(U("ab abcdefgh cd"), 5, chars),
            (std::vector<Span>{{0, 2}, {3, 11}, {12, 14}}));
  EXPECT_TRUE(SplitBySentences(U("short. abcdefgh."), 7, chars).empty());
}

TEST(SplitByWords, OffsetsAreCodePoints) {
  WordCounter counter;
  // Non-BMP letters are one offset each, as in a Python str.
  EXPECT_EQ(SplitByWords(U("\U0001D400\U0001D401 \u00e9t\u00e9 z"), 3, counter.Counter()),
            (std::vector<Span>{{0, 2}, {3, 6}, {7, 8}}));
}

TEST(SplitAtBlanks, Table) {
  struct Case {
    const char* text;
    int64_t start_pos;
    int64_t max_length;
    std::vector<Span> want;
  };
  const std::vector<Case> cases = {
      {"", 0, 5, {}},
      {"twenty characters ok", 100, 30, {{100, 120}}},
      {"aaa bbb ccc", 0, 5, {{0, 3}, {4, 7}, {8, 11}}},
      {"aaaaaaa bb", 0, 5, {{0, 7}, {8, 10}}},  // no blank in reach: the next one
      {"aaaaaaaaaa", 0, 5, {{0, 10}}},          // no blank at all: the whole rest
      {"aa   bb cc", 10, 4, {{10, 13}, {15, 17}, {18, 20}}},  // runs of blanks are skipped
      {"a\tb c", 0, 3, {{0, 3}, {4, 5}}},           // only U+0020 splits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitAtBlanks(U(c.text), c.start_pos, c.max_length), c.want);
  }
}

TEST(SplitAtBlanks, NonPositiveLengthIsRejected) {
  for (int64_t length : {0, -1}) {
    SCOPED_TRACE(length);
    EXPECT_THROW(SplitAtBlanks(U("a b"), 0, length), std::invalid_argument);
  }
}

}  // namespace
}  // namespace zp::models
