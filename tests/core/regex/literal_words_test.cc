/*
 * Checks that LiteralWords, a matcher built from a list of literal words and Python regex flags,
 * finds the same spans as one alternation expression built from those words and run by the regex
 * engine. A fixed table covers longest-first choice, word boundaries, case partners and the ASCII
 * flag. A generated test repeats the comparison on random words and texts under three flag sets.
 * Each comparison first asserts exact(). LongestAt is checked per word set, and construction must
 * throw where the engine refuses the flags.
 */
#include "regex/literal_words.h"

#include <gtest/gtest.h>

#include <random>

#include "analysis/pattern_recognizer.h"
#include "regex/python_flags.h"
#include "regex/regex.h"
#include "text/code_points.h"

namespace zp::regex {
namespace {

using text::Span;

// Wraps each text as a Word with only its text given, leaving the other members at their defaults,
// for the tests where set numbers play no part.
std::vector<LiteralWords::Word> Words(const std::vector<std::u32string>& texts) {
  std::vector<LiteralWords::Word> words;
  for (const auto& t : texts) words.push_back({t});
  return words;
}

// The spans of the alternation expression the deny list used to be.
std::vector<Span> ByExpression(const std::vector<std::u32string>& words, std::u32string_view text,
                               uint32_t flags) {
  std::vector<std::string> utf8;
  for (const auto& w : words) utf8.push_back(text::ToUtf8(w));
  const auto expression = text::FromUtf8(analysis::LiteralWordsExpression(utf8));
  // Compiles under the same flags the matcher gets, so both sides see the same case and boundary
  // rules.
  return Regex::Compile(expression, flags)->FindAll(text);
}

TEST(LiteralWordsTest, SameSpansAsTheExpression) {
  const struct {
    const char* name;
    std::vector<std::u32string> words;
    std::u32string text;
    uint32_t flags;
    std::vector<Span> expected;
  } cases[] = {
      {"longest_first",
       {U"Alpha", U"Alpha Beta"},
       U"alpha beta, Alpha",
       kIgnoreCase,
       {{0, 10}, {12, 17}}},
      {"longer_word_glued_falls_back", {U"ab", U"abc"}, U"abcd ab", kIgnoreCase, {{5, 7}}},
      {"shorter_when_longer_glued", {U"a", U"a-bc"}, U"a-bcd", kIgnoreCase, {{0, 1}}},
      {"case_sensitive", {U"Kyvornel"}, U"kyvornel Kyvornel", 0, {{9, 17}}},
      {"punctuation_words",
       {U"(Beta", U"x*", U"A.B"},
       U"AxB A.B x xx* (Beta",
       kIgnoreCase,
       {{4, 7}, {14, 19}}},
      {"word_ending_in_punctuation", {U"Inc."}, U"Inc., inc.x", kIgnoreCase, {{0, 4}}},
      {"glued_before", {U"core"}, U"_core score core", kIgnoreCase, {{12, 16}}},
      {"dotted_i", {U"info"}, U"\u0130NFO \u0131nfo", kIgnoreCase, {{0, 4}, {5, 9}}},
      {"kelvin_and_long_s", {U"ks"}, U"\u212a\u017f", kIgnoreCase, {{0, 2}}},
      {"ascii_word_boundary", {U"ab"}, U"\u00e9ab", kIgnoreCase | kAscii, {{1, 3}}},
      {"unicode_word_boundary", {U"ab"}, U"\u00e9ab", kIgnoreCase, {}},
      {"empty_words_ignored", {U"", U"x"}, U"x", kIgnoreCase, {{0, 1}}},
      {"duplicates", {U"x", U"X", U"x"}, U"x X", kIgnoreCase, {{0, 1}, {2, 3}}},
      {"overlapping_words", {U"a-b", U"b-c"}, U"a-b-c", kIgnoreCase, {{0, 3}}},
      {"emoji", {U"\U0001F600x"}, U"\U0001F600X", kIgnoreCase, {{0, 2}}},
  };
  // In longest_first, "alpha beta" at 0 matches both words caselessly and the longer wins, giving
  // {0,10}; "Alpha" after ", " gives {12,17}. In longer_word_glued_falls_back, "abc" is glued to
  // "d", so only the later "ab" at {5,7} counts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LiteralWords words(Words(c.words), c.flags);
    ASSERT_TRUE(words.exact());
    // Both sides are held to the expected spans, not only to each other, so a mistake they share
    // still fails.
    EXPECT_EQ(words.FindAll(c.text), c.expected);
    EXPECT_EQ(ByExpression(c.words, c.text, c.flags), c.expected);
  }
}

TEST(LiteralWordsTest, LongestPerListAtOnePlace) {
  const LiteralWords words({{U"Yavrek", 1}, {U"Yavrek Quelbrix", 2}}, kIgnoreCase);
  const uint32_t sets[] = {1, 2, 3};
  size_t ends[3];
  // With sets 1, 2 and 3 asked at offset 0, set 1 gets the end of "Yavrek" (6) and set 2 the end
  // of the two-word phrase (15); set 3 is expected to report 15 as well.
  words.LongestAt(U"yavrek quelbrix", 0, sets, ends, 3);
  EXPECT_EQ(ends[0], 6u);
  EXPECT_EQ(ends[1], 15u);
  EXPECT_EQ(ends[2], 15u);
  // At offset 1 of "xyavrek" the word follows the word character x, so no boundary starts there
  // and the one set asked reports kNoMatch.
  words.LongestAt(U"xyavrek", 1, sets, ends, 1);
  EXPECT_EQ(ends[0], LiteralWords::kNoMatch);
}

TEST(LiteralWordsTest, RefusesWhatTheEngineRefuses) {
  EXPECT_THROW(LiteralWords(Words({U"x"}), kLocale), RegexError);
}

// Random words and texts over an alphabet of mixed case, non-ASCII letters
// with special case pairs, digits, odd white space and punctuation.
TEST(LiteralWordsTest, GeneratedCasesAgreeWithTheExpression) {
  const std::u32string alphabet =
      U"aAbBiIkKsS\u0130\u0131\u212a\u017f\u00df\u1e9e\u03c3\u03c2\u03a3\u00e9\u00c90_1 "
      U"\u00a0\u2028\t-.(*";
  std::mt19937 rng(20261216);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (const uint32_t flags : {kDefaultRecognizerFlags, uint32_t{0}, kIgnoreCase | kAscii}) {
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(round);
      std::vector<std::u32string> words(1 + pick(30));
      for (auto& w : words) {
        const size_t n = 1 + pick(5);
        for (size_t k = 0; k < n; ++k) w += alphabet[pick(alphabet.size())];
      }
      std::u32string text;
      while (text.size() < 2000) {
        // About a third of the appends are whole words, so matches are frequent; the single
        // characters between them glue to words or separate them.
        if (pick(3) == 0) {
          text += words[pick(words.size())];
        } else {
          text += alphabet[pick(alphabet.size())];
        }
      }
      const LiteralWords matcher(Words(words), flags);
      ASSERT_TRUE(matcher.exact());
      ASSERT_EQ(matcher.FindAll(text), ByExpression(words, text, flags));
    }
  }
}

}  // namespace
}  // namespace zp::regex
