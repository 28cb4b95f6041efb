/*
 * Tests Regex: spans are counted in code points, empty matches follow Python's finditer order,
 * flags take their Python meaning, compiled objects are cached per pattern and effective flags,
 * and failures raise RegexError or MatchError. MatchAt, SearchFrom and ForEachMatch are checked
 * against each other, and one compiled Regex is used by several threads at once.
 */
#include "regex/regex.h"

#include <gtest/gtest.h>

#include <thread>

#include "regex/python_flags.h"
#include "text/code_points.h"

namespace zp::regex {
namespace {

using text::Span;

std::vector<Span> Find(const std::u32string& pattern, const std::u32string& subject,
                       uint32_t flags = 0) {
  return Regex::Compile(pattern, flags)->FindAll(subject);
}

TEST(RegexTest, OffsetsAreCodePoints) {
  // The emoji is one code point, so "12" starts at 2; the two non-ASCII digits count as \d and
  // give {5,7}.
  EXPECT_EQ(Find(U"\\d+", U"\U0001F600 12 \u0663\u0664"), (std::vector<Span>{{2, 4}, {5, 7}}));
}

TEST(RegexTest, EmptyMatchesFollowFinditer) {
  // After an empty match the next may start at the same place only if it is
  // not empty.
  EXPECT_EQ(Find(U"|a", U"a"), (std::vector<Span>{{0, 0}, {0, 1}, {1, 1}}));
  // For "a|" on "ab": "a" at 0, then an empty match at 1 where b fails, then the empty match at
  // the end, 2.
  EXPECT_EQ(Find(U"a|", U"ab"), (std::vector<Span>{{0, 1}, {1, 1}, {2, 2}}));
}

TEST(RegexTest, FlagsMapToPythonMeaning) {
  const struct {
    const char* name;
    std::u32string pattern;
    uint32_t flags;
    std::u32string subject;
    std::vector<Span> expected;
  } cases[] = {
      {"caseless_dotted_i", U"info", kIgnoreCase, U"\u0130NFO", {{0, 4}}},
      {"multiline_dollar", U"0$", kMultiline, U"0\n0", {{0, 1}, {2, 3}}},
      {"no_multiline_dollar", U"0$", 0, U"0\n0", {{2, 3}}},
      {"dot_excludes_newline", U"a.b", 0, U"a\nb", {}},
      {"dotall", U"a.b", kDotAll, U"a\nb", {{0, 3}}},
      {"python_space_x1c",
       U"a\\sb",
       0,
       U"a\x1c"
       U"b",
       {{0, 3}}},
      {"python_space_not_180e",
       U"a\\sb",
       0,
       U"a\u180e"
       U"b",
       {}},
      {"ascii_digits",
       U"\\d",
       kAscii,
       U"\u0663"
       U"3",
       {{1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find(c.pattern, c.subject, c.flags), c.expected);
  }
}

TEST(RegexTest, CompilesOncePerPatternAndFlags) {
  auto a = Regex::Compile(U"x+", kIgnoreCase);
  // The expectations show kUnicode leaves the cache key unchanged, while dropping kIgnoreCase
  // yields another object.
  auto b = Regex::Compile(U"x+", kIgnoreCase | kUnicode);
  auto c = Regex::Compile(U"x+", 0);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
}

TEST(RegexTest, InvalidPatternIsRegexError) {
  try {
    Regex::Compile(U"(unclosed", 0);
    FAIL() << "expected RegexError";
  } catch (const RegexError& e) {
    EXPECT_NE(std::string(e.what()).find("invalid regular expression"), std::string::npos);
  }
}

TEST(RegexTest, LongBacktrackingRunNeedsNoMoreThanTheJitStack) {
  std::u32string subject;
  // 400000 code points, all one match that must reach $ at the end.
  for (int i = 0; i < 200000; ++i) subject += U"a.";
  const auto spans = Find(U"(?:a\\.)+$", subject);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (Span{0, static_cast<int64_t>(subject.size())}));
}

TEST(RegexTest, MatchAtIsAnchored) {
  auto re = Regex::Compile(U"\\w+", 0);
  const std::u32string s = U"PT DeLuna x";
  // In "PT DeLuna x", offset 5 starts mid-word yet gives "Luna", {5,9}; at 2 the space fails with
  // no search ahead, and 99, past the end, gives nullopt rather than an error.
  EXPECT_EQ(re->MatchAt(s, 5), (std::optional<Span>{Span{5, 9}}));
  EXPECT_EQ(re->MatchAt(s, 2), std::nullopt);
  EXPECT_EQ(re->MatchAt(s, 99), std::nullopt);
}

// The first match from a place is the one ForEachMatch from there reports:
// unanchored, empty matches allowed, the text before it seen by look-behind.
TEST(RegexTest, SearchFromFindsWhatForEachMatchFindsFirst) {
  const struct {
    std::u32string pattern;
    std::u32string subject;
    size_t offset;
  } cases[] = {
      {U"\\w+", U"PT DeLuna x", 0},    {U"\\w+", U"PT DeLuna x", 1}, {U"\\w+", U"PT DeLuna x", 2},
      {U"\\w+", U"PT DeLuna x", 11},   {U"x*", U"abc", 1},           {U"(?<=a)b", U"ab", 1},
      {U"\\bLuna", U"DeLuna Luna", 2}, {U"\\d+", U"no digits", 0},   {U"\\w+", U"PT", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.pattern) + " at " + std::to_string(c.offset));
    const auto re = Regex::Compile(c.pattern, 0);
    std::optional<Span> first;
    // Offset 3 lies past "PT", so first stays empty and SearchFrom is expected to return nullopt.
    if (c.offset <= c.subject.size()) {
      re->ForEachMatch(
          c.subject,
          [&](const Span& span) {
            first = span;
            return false;
          },
          c.offset);
    }
    EXPECT_EQ(re->SearchFrom(c.subject, c.offset), first);
  }
}

// Code points are checked unless the caller vouches for them: a surrogate is
// an error, never a silent mismatch, and skipping the check changes no match.
TEST(RegexTest, ForEachMatchChecksCodePointsUnlessTold) {
  const auto re = Regex::Compile(U"\\w+", 0);
  std::u32string bad = U"ab cd";
  // 0xD800 is a lone surrogate, not a valid code point.
  bad[2] = static_cast<char32_t>(0xD800);
  EXPECT_THROW(re->ForEachMatch(bad, [](const Span&) {}), MatchError);
  const std::u32string good = U"ab \u00e9t\u00e9 x";
  std::vector<Span> unchecked;
  re->ForEachMatch(
      good, [&](const Span& s) { unchecked.push_back(s); }, 0, Regex::Check::kNone);
  EXPECT_EQ(unchecked, re->FindAll(good));
}

TEST(RegexTest, SharedAcrossThreads) {
  auto re = Regex::Compile(U"\\b\\d{4}\\b", 0);
  std::u32string subject;
  for (int i = 0; i < 1000; ++i) subject += U"1234 ";
  std::vector<std::thread> threads;
  std::vector<size_t> counts(4);
  for (int t = 0; t < 4; ++t) {
    // Each thread writes only its own slot of counts; 1000 groups of "1234 " give 1000 matches per
    // thread.
    threads.emplace_back([&, t] { counts[t] = re->FindAll(subject).size(); });
  }
  for (auto& th : threads) th.join();
  for (size_t n : counts) EXPECT_EQ(n, 1000u);
}

}  // namespace
}  // namespace zp::regex
