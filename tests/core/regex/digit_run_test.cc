#include "regex/digit_run.h"

#include <gtest/gtest.h>

#include "regex/python_flags.h"

namespace zp::regex {
namespace {

TEST(DigitRunShapeTest, ReadsOnlyCountedDigitsBetweenBoundaries) {
  struct Case {
    std::u32string pattern;
    uint32_t flags;
    bool shaped;
    std::u32string prefix;
    size_t length;
  };
  const Case cases[] = {
      {U"\\b\\d{13}\\b", kDefaultRecognizerFlags, true, U"", 13},
      {U"\\b\\d{1}\\b", 0, true, U"", 1},
      {U"\\b0\\d{7}\\b", kDefaultRecognizerFlags, true, U"0", 8},
      {U"\\b62\\d{9}\\b", kAscii, true, U"62", 11},
      {U"\\b\\d{13}\\b", kVerbose, false, U"", 0},
      {U"\\b\\d{13}\\b", kLocale, false, U"", 0},
      {U"\\b\\d{0}\\b", 0, false, U"", 0},
      {U"\\b\\d{013}\\b", 0, false, U"", 0},
      {U"\\b\\d{12345}\\b", 0, false, U"", 0},
      {U"\\b\\d{2,4}\\b", 0, false, U"", 0},
      {U"\\b\\d{13}", 0, false, U"", 0},
      {U"\\d{13}\\b", 0, false, U"", 0},
      {U"\\b[\\d]{13}\\b", 0, false, U"", 0},
      {U"\\ba\\d{3}\\b", 0, false, U"", 0},
      {U"(\\b\\d{13}\\b)", 0, false, U"", 0},
      {U"\\b\\d{13}\\b|x", 0, false, U"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
    const auto shape = DigitRunShapeOf(c.pattern, c.flags);
    ASSERT_EQ(shape.has_value(), c.shaped);
    if (!shape) continue;
    EXPECT_EQ(shape->prefix, c.prefix);
    EXPECT_EQ(shape->length, c.length);
  }
}

}  // namespace
}  // namespace zp::regex
