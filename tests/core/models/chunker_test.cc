/*
 * Tests the helpers that keep each chunk of text within a token limit. MaxChunkTokens picks the
 * limit and ShouldChunk decides whether to split. SplitText tries sentences first, then words,
 * then cuts inside long runs of non-blank characters at separators or token ends (RunCuts,
 * SplitRun). Two test counters model a tokenizer: WordCounter counts blank-separated words, and
 * PieceTokenizer counts alphanumeric runs and single other characters. Each adds two special
 * tokens. Every result is a list of code point spans into the input, and the tables pin exact
 * spans, so any change in packing, white space ownership or offsets fails a case.
 */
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
  // Counts how often the returned counter runs, so a test can prove that a path does no counting
  // at all.
  int calls = 0;
  TokenCounter Counter() {
    // The lambda captures this, so the WordCounter must outlive every counter it hands out; each
    // test keeps it on the stack for the whole call.
    return [this](std::u32string_view s) {
      ++calls;
      int64_t words = 0;
      bool in_word = false;
      for (char32_t c : s) {
        // Only these four code points are blanks here, so U+2028, for example, would count as part
        // of a word.
        const bool space = c == U' ' || c == U'\n' || c == U'\t' || c == U'\u3000';
        if (!space && !in_word) ++words;
        in_word = !space;
      }
      // Two extra tokens per call: "one two three" counts 5, and even an empty string counts 2.
      return words + 2;
    };
  }
};

std::u32string U(const char* utf8) { return text::FromUtf8(utf8); }

// The expected limits match 90% of a model maximum up to 8192, rounded down (512 gives 460.8, so
// 460; 64 gives 57.6, so 57). A missing maximum, one above 8192 or the 1<<60 sentinel falls back
// to 460, and a positive override is used as is.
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
    SCOPED_TRACE(testing::Message()
                 << c.override_tokens.value_or(-99) << " " << c.model_max.value_or(-99));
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
  // Chunking starts only when the count exceeds the limit: 3 words plus 2 special tokens is 5, so
  // a limit of 5 keeps the text whole and 4 splits it.
  EXPECT_FALSE(ShouldChunk(text, 5, counter.Counter()));
  EXPECT_TRUE(ShouldChunk(text, 4, counter.Counter()));
}

// A sentence piece ends right after its stop mark and leaves out the white space that follows, so
// in "a.  b." the blanks at 2 and 3 fall in no piece.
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
      {"e.g. this", {{0, 4}, {5, 9}}},       // abbreviations end sentences too
      {"a.b. c", {{0, 4}, {5, 6}}},          // no white space after the first stop
      {"x.\u2029y", {{0, 2}, {3, 4}}},       // Unicode white space separates
      {" lead. x", {{0, 6}, {7, 8}}},        // leading white space stays in the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SentencePieces(U(c.text)), c.want);
  }
}

// Packing example with limit 5: "a b. c." counts 3 words plus 2, which is 5 and fits, giving
// {0,7}; "d e." follows as {8,12}. Leading or trailing white space joins the first or last chunk
// rather than being dropped.
TEST(SplitText, Table) {
  struct Case {
    const char* name;
    const char* text;
    int64_t limit;
    std::vector<Span> want;
  };
  // For "one long sentence" with limit 4, the sentence "b c d e f." counts 5 + 2 = 7. The whole
  // text therefore goes to word splitting, which packs "a. b" (4), "c d", "e f." and "g." as
  // listed.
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

// Tokens as a BERT-like tokenizer makes them: a run of letters and digits,
// or any other character alone; two special tokens on top.
struct PieceTokenizer {
  int calls = 0;
  // Only lowercase ASCII letters, digits and U+00E9 join a run, so an uppercase or other accented
  // letter is a token by itself.
  static bool Alnum(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'\u00e9';
  }
  // Spaces are skipped and make no token; every other non-run character is one token, so "ann,bob"
  // yields {0,3}, {3,4} and {4,7}.
  static std::vector<Span> Tokens(std::u32string_view s) {
    std::vector<Span> out;
    const auto n = static_cast<int64_t>(s.size());
    for (int64_t i = 0; i < n;) {
      if (s[i] == U' ') {
        ++i;
        continue;
      }
      const int64_t start = i++;
      if (Alnum(s[start])) {
        while (i < n && Alnum(s[i])) ++i;
      }
      out.push_back({start, i});
    }
    return out;
  }
  TokenCounter Counter() {
    return [this](std::u32string_view s) {
      ++calls;
      // Token count plus the two special tokens, matching what the chunker must keep within the
      // limit.
      return static_cast<int64_t>(Tokens(s).size()) + 2;
    };
  }
  // Always returns a value, never nullopt, so the code that receives these spans takes the
  // token-end path.
  TokenSpans Spans() {
    return [](std::u32string_view s) { return std::optional<std::vector<Span>>(Tokens(s)); };
  }
};

// RunCuts turns token spans into sorted, unique end offsets inside the run and always ends with
// the run length; without spans, every code point end is a cut. In the messy case, the empty {0,0}
// and the out-of-range {5,9} are dropped, the repeated {2,4} gives a single 4, and 6 is added as
// the final cut.
TEST(RunCuts, Table) {
  struct Case {
    const char* name;
    int64_t length;
    std::optional<std::vector<Span>> tokens;
    std::vector<int64_t> want;
  };
  const std::vector<Case> cases = {
      {"unknown tokens: every position", 4, std::nullopt, {1, 2, 3, 4}},
      {"token ends", 9, std::vector<Span>{{0, 4}, {4, 5}, {5, 9}}, {4, 5, 9}},
      {"characters no token covers end in the last cut", 6, std::vector<Span>{{0, 2}}, {2, 6}},
      {"out of order, repeated and empty tokens",
       6,
       std::vector<Span>{{2, 4}, {0, 2}, {2, 4}, {0, 0}, {5, 9}},
       {2, 4, 6}},
      {"empty run", 0, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunCuts(c.length, c.tokens), c.want);
  }
}

// Punctuation, including the ideographic comma and the inverted question mark, allows a run to be
// cut right after it.
TEST(IsRunSeparator, Table) {
  for (char32_t c : {U',', U';', U'.', U'|', U'/', U':', U'@', U'\u3001', U'\u00bf'}) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    EXPECT_TRUE(IsRunSeparator(c));
  }
  // Letters, digits and marks are words; hyphens and apostrophes join names.
  for (char32_t c : {U'a', U'7', U'_', U'\u00e9', U'\u0301', U'-', U'\'', U'\u2019', U'\u2010'}) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    EXPECT_FALSE(IsRunSeparator(c));
  }
}

// With limit 7 on "ann,bob;cy,dan;", "ann,bob;" counts 4 + 2 = 6. "ann,bob;cy" would count 7 but
// does not end at a separator, so the cut lands at 8. The rest, "cy,dan;", counts 6 and stays
// whole.
TEST(SplitRun, Table) {
  struct Case {
    const char* name;
    const char* run;
    int64_t limit;
    bool token_cuts;
    std::vector<Span> want;
  };
  const std::vector<Case> cases = {
      {"cut after the last separator that fits", "ann,bob;cy,dan;", 7, true, {{0, 8}, {8, 15}}},
      {"the same at code points", "ann,bob;cy,dan;", 7, false, {{0, 8}, {8, 15}}},
      {"a piece that fits whole is the rest", "ann,bob", 5, true, {{0, 7}}},
      {"no separator: at the token limit", "ab!cd", 4, true, {{0, 3}, {3, 5}}},
      {"one token fits whole", "ab\u00e9cd", 3, false, {{0, 5}}},
      {"hyphens and apostrophes are no place to cut", "jo-ann,o'neil", 7, true, {{0, 7}, {7, 13}}},
      {"one token a piece", "a,b", 3, true, {{0, 1}, {1, 2}, {2, 3}}},
      {"no room beside the special tokens: whole", "a,b,c", 2, true, {{0, 5}}},
      {"below the special tokens: whole", "a,b,c", 1, false, {{0, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PieceTokenizer tok;
    const std::u32string run = U(c.run);
    const auto n = static_cast<int64_t>(run.size());
    const std::vector<int64_t> cuts =
        RunCuts(n, c.token_cuts ? std::optional(PieceTokenizer::Tokens(run)) : std::nullopt);
    const std::vector<Span> got = SplitRun(run, cuts, c.limit, tok.Counter());
    EXPECT_EQ(got, c.want);
    // At a limit of 2 or less, no piece can hold a token beside the special tokens, so the run
    // comes back whole and cannot meet the limit.
    if (c.limit <= 2) continue;
    for (const Span& s : got) {
      EXPECT_LE(tok.Counter()(std::u32string_view(run).substr(s.start, s.length())), c.limit);
    }
  }
}

TEST(SplitRun, ATokenPerCodePoint) {
  // No special tokens, so a piece may be as long as the limit.
  TokenCounter chars = [](std::u32string_view s) { return static_cast<int64_t>(s.size()); };
  struct Case {
    const char* name;
    const char* run;
    std::vector<int64_t> cuts;
    std::vector<Span> want;
  };
  // In the second case the first cut, 4, already gives four code points, over the limit of 3. That
  // piece is kept rather than split further, and ",e" then fits.
  const std::vector<Case> cases = {
      {"at the limit where nothing separates",
       "abcdefg",
       {1, 2, 3, 4, 5, 6, 7},
       {{0, 3}, {3, 6}, {6, 7}}},
      {"a piece up to the first cut over the limit stays", "abcd,e", {4, 5, 6}, {{0, 4}, {4, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitRun(U(c.run), c.cuts, 3, chars), c.want);
  }
}

// 2000 copies of "budi,jakarta;" give 26000 code points and 8000 tokens (budi, comma, jakarta,
// semicolon).
TEST(SplitRun, ALongRunCostsAFewCountsAPiece) {
  PieceTokenizer tok;
  std::u32string run;
  for (int i = 0; i < 2000; ++i) run += U"budi,jakarta;";
  const auto n = static_cast<int64_t>(run.size());
  const std::vector<Span> got =
      SplitRun(run, RunCuts(n, PieceTokenizer::Tokens(run)), 64, tok.Counter());
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front().start, 0);
  EXPECT_EQ(got.back().end, n);
  // The pieces must tile the run without gaps, and each piece except the last must end at a
  // separator.
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      EXPECT_EQ(got[i].start, got[i - 1].end);
    }
    if (i + 1 < got.size()) {
      EXPECT_TRUE(IsRunSeparator(run[got[i].end - 1]));
    }
    EXPECT_LE(tok.Counter()(std::u32string_view(run).substr(got[i].start, got[i].length())), 64);
  }
  // Every piece but the last is full: 62 tokens beside the two special ones.
  EXPECT_EQ(got.size(), (2000 * 4 + 61) / 62);
  // A piece spans 62 token ends, so fewer than 12 counter calls per piece shows that SplitRun does
  // not count every candidate cut.
  EXPECT_LT(tok.calls, 12 * static_cast<int>(got.size()));
}

// With a character counter and limit 5, "abcdefgh" is cut after five code points at 8, leaving
// "fgh" as {8,11}. "fgh cd" would be 6, so "cd" starts its own chunk.
TEST(SplitByWords, AnOverlongWordIsCutToTheLimit) {
  // Counts characters, so a long word alone is over the limit.
  TokenCounter chars = [](std::u32string_view s) { return static_cast<int64_t>(s.size()); };
  EXPECT_EQ(SplitByWords(U("ab abcdefgh cd"), 5, chars),
            (std::vector<Span>{{0, 2}, {3, 8}, {8, 11}, {12, 14}}));
  // SplitBySentences returns an empty list when a sentence, here "abcdefgh." at 9 characters,
  // exceeds the limit of 7.
  EXPECT_TRUE(SplitBySentences(U("short. abcdefgh."), 7, chars).empty());
}

// Trace with limit 6: "ann,bob,cy,dan" counts 7 + 2 = 9, so it is cut after "ann,bob," (4 + 2 = 6)
// at 10. The last piece, "cy,dan" (5), then takes " z" to reach exactly 6, giving {10,18}.
TEST(SplitByWords, AnOverlongWordIsCutAndItsLastPiecePacksOn) {
  struct Case {
    const char* name;
    const char* text;
    int64_t limit;
    bool token_spans;
    std::vector<Span> want;
  };
  const std::vector<Case> cases = {
      {"pieces of the run, the last with the next word",
       "x ann,bob,cy,dan z",
       6,
       true,
       {{0, 1}, {2, 10}, {10, 18}}},
      {"the same without token spans", "x ann,bob,cy,dan z", 6, false, {{0, 1}, {2, 10}, {10, 18}}},
      {"a first word cut from 0, leading white space kept",
       "  ann,bob,cy",
       5,
       true,
       {{0, 6}, {6, 12}}},
      {"trailing white space in the last piece", "ann,bob,cy  ", 5, true, {{0, 4}, {4, 12}}},
      {"no room beside the special tokens: a word each", "a,b c", 2, true, {{0, 3}, {4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PieceTokenizer tok;
    // An empty TokenSpans makes the word splitter cut runs at code points; the table expects the
    // same spans either way.
    const TokenSpans spans = c.token_spans ? tok.Spans() : TokenSpans();
    EXPECT_EQ(SplitByWords(U(c.text), c.limit, tok.Counter(), spans), c.want);
    // SplitText must return the same spans, so for these texts it falls through to word splitting.
    EXPECT_EQ(SplitText(U(c.text), c.limit, tok.Counter(), spans), c.want);
  }
}

// Limit 4 allows two tokens per piece, so "ab" and the first symbol end at offset 3, because the
// symbol is a single offset.
TEST(SplitByWords, RunPiecesAreCodePoints) {
  PieceTokenizer tok;
  // Non-BMP symbols are one offset each, as in a Python str.
  EXPECT_EQ(SplitByWords(U("ab\U0001F600cd\U0001F600ef"), 4, tok.Counter(), tok.Spans()),
            (std::vector<Span>{{0, 3}, {3, 6}, {6, 8}}));
}

// Each word counts 1 + 2 = 3, exactly the limit, so every word is its own chunk, and {3,6} covers
// the three code points of "été".
TEST(SplitByWords, OffsetsAreCodePoints) {
  WordCounter counter;
  // Non-BMP letters are one offset each, as in a Python str.
  EXPECT_EQ(SplitByWords(U("\U0001D400\U0001D401 \u00e9t\u00e9 z"), 3, counter.Counter()),
            (std::vector<Span>{{0, 2}, {3, 6}, {7, 8}}));
}

// Spans are shifted by start_pos and split only at U+0020. A chunk ends at the last blank within
// max_length code points, or at the first blank after that when none lies within reach. Blank runs
// between chunks belong to no span.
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
      {"aaaaaaa bb", 0, 5, {{0, 7}, {8, 10}}},                // no blank in reach: the next one
      {"aaaaaaaaaa", 0, 5, {{0, 10}}},                        // no blank at all: the whole rest
      {"aa   bb cc", 10, 4, {{10, 13}, {15, 17}, {18, 20}}},  // runs of blanks are skipped
      {"a\tb c", 0, 3, {{0, 3}, {4, 5}}},                     // only U+0020 splits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitAtBlanks(U(c.text), c.start_pos, c.max_length), c.want);
  }
}

// A max_length of zero or below throws std::invalid_argument instead of returning spans.
TEST(SplitAtBlanks, NonPositiveLengthIsRejected) {
  for (int64_t length : {0, -1}) {
    SCOPED_TRACE(length);
    EXPECT_THROW(SplitAtBlanks(U("a b"), 0, length), std::invalid_argument);
  }
}

}  // namespace
}  // namespace zp::models
