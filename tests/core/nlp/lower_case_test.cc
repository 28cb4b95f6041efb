#include "nlp/lower_case.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace zp::nlp {
namespace {

TEST(LowerCaseTest, LowersLikePython) {
  // Expected values are Python's `str.lower` of the input.
  const struct {
    const char* name;
    std::u32string text;
    std::u32string expected;
  } cases[] = {
      {"ascii", U"KTP No.123 Rekening", U"ktp no.123 rekening"},
      {"latin1", U"\u00C0\u00C9\u00D6\u00D7\u00DE\u00DF", U"\u00E0\u00E9\u00F6\u00D7\u00FE\u00DF"},
      {"latin_extended_a", U"\u0141\u0106\u0179\u0178\u0131", U"\u0142\u0107\u017A\u00FF\u0131"},
      {"dotted_capital_i", U"\u0130stanbul", U"i\u0307stanbul"},
      {"greek", U"\u03A3\u0391\u03A9", U"\u03C3\u03B1\u03C9"},
      {"cyrillic", U"\u0414\u0401\u042F", U"\u0434\u0451\u044F"},
      {"unchanged", U"sudah kecil 42 \u4E2D", U"sudah kecil 42 \u4E2D"},
      {"empty", U"", U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToLower(c.text), c.expected);
    std::u32string appended = U"x";
    AppendLower(c.text, appended);
    EXPECT_EQ(appended, U"x" + c.expected);
  }
}

TEST(LowerCaseTest, LowersAsciiWordsIntoABuffer) {
  const struct {
    const char* name;
    std::u32string word;
    std::optional<std::string> expected;
  } cases[] = {
      {"mixed_case", U"Children", "children"},
      {"typographic_apostrophe", U"Don\u2019t", "don't"},
      {"digits_and_hyphen", U"E-Mail2", "e-mail2"},
      {"non_ascii", U"caf\u00E9", std::nullopt},
      {"exactly_capacity", U"ABCDEFGH", "abcdefgh"},
      {"too_long", U"ABCDEFGHI", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<char, 8> buffer;
    const std::optional<std::string_view> got =
        LowerAsciiWord(c.word, buffer.data(), buffer.size());
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.expected);
    }
  }
}

}  // namespace
}  // namespace zp::nlp
