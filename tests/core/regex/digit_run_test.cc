/*
 * Tests FindDigitRuns, which lists runs of digits standing between word boundaries, against the
 * regex built from kDigitRunExpression, and DigitRunShapeOf, which reads a digit-count pattern
 * into a prefix, least and most lengths and an ASCII-only bit that Fits then applies to a run.
 */
#include "regex/digit_run.h"

#include <gtest/gtest.h>

#include "regex/python_flags.h"
#include "regex/regex.h"
#include "text/code_points.h"

namespace zp::regex {
namespace {

TEST(FindDigitRunsTest, AgreesWithTheExpressionOverEveryCodePoint) {
  // Each code point before, after and between digits, and alone, so that it
  // meets a run on either side; invalid code points are replaced first, as a
  // subject does.
  std::u32string text;
  // The loop runs past the last code point to 0x110001 so that out-of-range values get replaced
  // too; 13 code points per value make about 14.5 million in all.
  for (char32_t c = 0; c <= 0x110001; ++c) {
    text.append({c, U'4', U'2', U' ', U'7', c, U' ', U'1', c, U'9', U' ', c, U' '});
  }
  text::ReplaceInvalidCodePoints(text);
  // With and without kAscii, the list must equal the engine's, span for span.
  for (const uint32_t flags : {uint32_t{0}, kAscii}) {
    SCOPED_TRACE(flags);
    EXPECT_EQ(FindDigitRuns(text, flags),
              Regex::Compile(std::u32string(kDigitRunExpression), flags)->FindAll(text));
  }
}

// A letter or underscore touching a run removes it, while blanks, hyphens and dots split runs: in
// "a 12-345.6" they give 2 to 4, 5 to 8 and 9 to 10. Non-ASCII digits count under flags 0.
TEST(FindDigitRunsTest, Table) {
  const struct {
    const char* name;
    std::u32string text;
    std::vector<text::Span> runs;
  } cases[] = {
      {"empty", U"", {}},
      {"whole text", U"0812", {{0, 4}}},
      {"between blanks and signs", U"a 12-345.6", {{2, 4}, {5, 8}, {9, 10}}},
      {"glued to letters", U"x12 34y _56 78_", {}},
      {"non-ASCII digits", U"\u0663\u0664 \u0967", {{0, 2}, {3, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindDigitRuns(c.text, 0), c.runs);
  }
}

TEST(DigitRunShapeTest, ReadsOnlyCountedDigitsBetweenBoundaries) {
  struct Case {
    std::u32string pattern;
    uint32_t flags;
    bool shaped;
    std::u32string prefix;
    size_t least;
    size_t most;
    bool ascii_only;
  };
  // Accepted shapes are a word boundary, optional literal digits, one \d or [0-9] counted {n} or
  // {m,n}, and a word boundary; the literal digits add to both counts, so \b0\d{7}\b reads as
  // prefix 0, 8 to 8, and [0-9] sets ascii_only. Verbose or locale flags, a zero, zero-led or
  // five-digit count, a reversed, open or three-part count, any other class, a missing boundary, a
  // group or an alternative give no shape.
  const Case cases[] = {
      {U"\\b\\d{13}\\b", kDefaultRecognizerFlags, true, U"", 13, 13, false},
      {U"\\b\\d{1}\\b", 0, true, U"", 1, 1, false},
      {U"\\b0\\d{7}\\b", kDefaultRecognizerFlags, true, U"0", 8, 8, false},
      {U"\\b62\\d{9}\\b", kAscii, true, U"62", 11, 11, false},
      {U"\\b\\d{2,4}\\b", 0, true, U"", 2, 4, false},
      {U"\\b[0-9]{9}\\b", kDefaultRecognizerFlags, true, U"", 9, 9, true},
      {U"\\b[0-9]{8,17}\\b", kDefaultRecognizerFlags, true, U"", 8, 17, true},
      {U"\\b9[0-9]{3,3}\\b", 0, true, U"9", 4, 4, true},
      {U"\\b\\d{13}\\b", kVerbose, false, U"", 0, 0, false},
      {U"\\b\\d{13}\\b", kLocale, false, U"", 0, 0, false},
      {U"\\b\\d{0}\\b", 0, false, U"", 0, 0, false},
      {U"\\b\\d{013}\\b", 0, false, U"", 0, 0, false},
      {U"\\b\\d{12345}\\b", 0, false, U"", 0, 0, false},
      {U"\\b\\d{0,4}\\b", 0, false, U"", 0, 0, false},
      {U"\\b\\d{4,2}\\b", 0, false, U"", 0, 0, false},
      {U"\\b\\d{2,}\\b", 0, false, U"", 0, 0, false},
      {U"\\b\\d{,4}\\b", 0, false, U"", 0, 0, false},
      {U"\\b\\d{2,4,6}\\b", 0, false, U"", 0, 0, false},
      {U"\\b[0-8]{9}\\b", 0, false, U"", 0, 0, false},
      {U"\\b\\d{13}", 0, false, U"", 0, 0, false},
      {U"\\d{13}\\b", 0, false, U"", 0, 0, false},
      {U"\\b[\\d]{13}\\b", 0, false, U"", 0, 0, false},
      {U"\\ba\\d{3}\\b", 0, false, U"", 0, 0, false},
      {U"(\\b\\d{13}\\b)", 0, false, U"", 0, 0, false},
      {U"\\b\\d{13}\\b|x", 0, false, U"", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
    const auto shape = DigitRunShapeOf(c.pattern, c.flags);
    ASSERT_EQ(shape.has_value(), c.shaped);
    if (!shape) continue;
    EXPECT_EQ(shape->prefix, c.prefix);
    EXPECT_EQ(shape->least, c.least);
    EXPECT_EQ(shape->most, c.most);
    EXPECT_EQ(shape->ascii_only, c.ascii_only);
  }
}

// A run of digits from several scripts fits `\d` counts but not `[0-9]`
// ones; each shape agrees with its expression on every run.
TEST(DigitRunShapeTest, FitsWhatTheExpressionMatches) {
  // Runs are taken with flags 0, so every script's digits reach Fits and the shape alone must turn
  // away runs that [0-9] would not match; the kept runs must then be exactly the spans the
  // compiled pattern finds.
  const std::u32string text =
      U"12345678 1234\u0665678 \u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668 "
      U"123456789012 99 9123 912345678901234567";
  for (const std::u32string pattern :
       {U"\\b\\d{8}\\b", U"\\b[0-9]{8}\\b", U"\\b[0-9]{8,17}\\b", U"\\b\\d{2,12}\\b",
        U"\\b9[0-9]{3}\\b", U"\\b9\\d{1,2}\\b"}) {
    SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
    const auto shape = DigitRunShapeOf(pattern, kDefaultRecognizerFlags);
    ASSERT_TRUE(shape.has_value());
    std::vector<text::Span> fitting;
    for (const text::Span& run : FindDigitRuns(text, 0)) {
      if (shape->Fits(text, run)) fitting.push_back(run);
    }
    EXPECT_EQ(fitting, Regex::Compile(pattern, kDefaultRecognizerFlags)->FindAll(text));
  }
}

}  // namespace
}  // namespace zp::regex
