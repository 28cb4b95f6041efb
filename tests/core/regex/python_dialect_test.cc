#include "regex/python_dialect.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "regex/python_flags.h"
#include "text/code_points.h"

namespace zp::regex {
namespace {

std::string Translate(const std::string& pattern, uint32_t flags) {
  return text::ToUtf8(TranslatePythonPattern(text::FromUtf8(pattern), flags));
}

TEST(PythonDialectTest, TranslatesTheGaps) {
  // Python's \s set as the translator spells it, shared by the space, not-space and class cases.
  const std::string space =
      "\\t\\n\\x0b\\f\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}"
      "\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}";
  const struct {
    const char* name;
    std::string pattern;
    uint32_t flags;
    std::string expected;
  } cases[] = {
      {"space", "a\\sb", 0, "a[" + space + "]b"},
      {"not_space", "\\S+", 0, "[^" + space + "]+"},
      {"space_in_class", "[^\\s)]", 0, "[^" + space + ")]"},
      {"caseless_i", "in", kIgnoreCase, "[iI\\x{131}\\x{130}]n"},
      {"case_sensitive_i", "in", 0, "in"},
      {"scoped_case_off", "(?-i:PT)i", kIgnoreCase, "(?-i:PT)[iI\\x{131}\\x{130}]"},
      {"class_range_with_i", "[a-z]", kIgnoreCase, "[a-ziI\\x{131}\\x{130}]"},
      {"class_range_without_i", "[j-z]", kIgnoreCase, "[j-z]"},
      {"unicode_escape", "\\u20ac", 0, "\\x{20ac}"},
      {"end_of_text", "a\\Z", 0, "a\\z"},
      {"open_lower_bound", "a{,3}", 0, "a{0,3}"},
      {"lookbehind_kept", "(?<![@\\w.-])x", 0, "(?<![@\\w.-])x"},
      {"bracket_in_class", "[[:x]", 0, "[\\[:x]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Translate(c.pattern, c.flags), c.expected);
  }
}

TEST(PythonDialectTest, RefusesWhatItCannotTranslate) {
  // Each must throw std::invalid_argument, among them an unclosed class and a trailing backslash.
  for (const char* pattern : {"[\\S]", "\\N{DIGIT ONE}", "(?a:x)", "[abc", "\\"}) {
    SCOPED_TRACE(pattern);
    EXPECT_THROW(Translate(pattern, 0), std::invalid_argument);
  }
}

TEST(PythonDialectTest, EscapesLiteralsLikeReEscape) {
  EXPECT_EQ(text::ToUtf8(EscapeLiteral(U"(Beta|x*) 1.0")), "\\(Beta\\|x\\*\\)\\ 1\\.0");
  EXPECT_EQ(text::ToUtf8(EscapeLiteral(U"plain")), "plain");
}

}  // namespace
}  // namespace zp::regex
