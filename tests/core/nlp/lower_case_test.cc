/*
 * Checks the lower-casing helpers against table-driven cases. ToLower and AppendLower must both
 * give Python's `str.lower` result. FoldCase must make two code points equal exactly where
 * Python's case-insensitive comparison would. LowerAsciiWord must lower a pure-ASCII word into a
 * caller's fixed buffer, or give nothing when the word does not fit or is not ASCII.
 */
#include "nlp/lower_case.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace zp::nlp {
namespace {

// Each row gives a whole string, so context-dependent rules show up. Examples: one capital
// becoming two code points, and a sigma choosing its final form by what follows it across
// ignorable marks.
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
      {"vietnamese", U"NGUY\u1EC4N \u0110\u1ED6 \u1EA0", U"nguy\u1EC5n \u0111\u1ED7 \u1EA1"},
      {"titlecase_digraph_and_capital_sharp_s", U"\u01C5\u1E9E", U"\u01C6\u00DF"},
      {"dotted_capital_i_gives_two", U"\u0130stanbul", U"i\u0307stanbul"},
      {"greek_with_tonos", U"\u0386\u0391\u03A9", U"\u03AC\u03B1\u03C9"},
      {"cyrillic_and_armenian", U"\u0414\u0401\u0531", U"\u0434\u0451\u0561"},
      {"cherokee_and_deseret", U"\u13A0\U00010400", U"\uAB70\U00010428"},
      {"sigma_final_at_word_end", U"\u039F\u0394\u039F\u03A3 \u03A3",
       U"\u03BF\u03B4\u03BF\u03C2 \u03C3"},
      {"sigma_before_a_letter", U"\u0391\u03A3\u0391", U"\u03B1\u03C3\u03B1"},
      {"sigma_across_case_ignorable", U"A\u0301\u03A3\u0301", U"a\u0301\u03C2\u0301"},
      {"sigma_then_ignorable_then_letter", U"A\u03A3'a", U"a\u03C3'a"},
      {"sigma_alone_or_after_digit", U"1\u03A3", U"1\u03C3"},
      // Cased for ICU 72 (Unicode 15) but unassigned for Python 3.11.
      {"newer_than_python_is_uncased", U"A\U0001DF25\u03A3", U"a\U0001DF25\u03C3"},
      {"unchanged", U"sudah kecil 42 \u4E2D", U"sudah kecil 42 \u4E2D"},
      {"empty", U"", U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToLower(c.text), c.expected);
    // AppendLower starts from a non-empty string, so a version that overwrote instead of appending
    // would fail. The "empty" row must leave exactly "x".
    std::u32string appended = U"x";
    AppendLower(c.text, appended);
    EXPECT_EQ(appended, U"x" + c.expected);
  }
}

// Only the equality of the folded values is tested, never the values themselves. The last row
// compares a code point with itself, so it only needs FoldCase to be deterministic for a code
// point the lowering table treats as uncased.
TEST(FoldCaseTest, EqualExactlyWherePythonIgnoresCase) {
  const struct {
    char32_t a, b;
    bool equal;
  } cases[] = {
      {U'A', U'a', true},
      {0x00C9, 0x00E9, true},
      {0x0130, U'i', true},
      {0x0131, U'I', true},
      {0x0130, 0x0131, true},
      {0x017F, U'S', true},
      {0x212A, U'k', true},
      {0x03A3, 0x03C2, true},
      {0x1E9E, 0x00DF, true},
      {0x01C4, 0x01C5, true},
      {0x1EC4, 0x1EC5, true},
      {0x13A0, 0xAB70, true},
      // Python pairs these; ICU 72's simple folding does not.
      {0x1FD3, 0x0390, true},
      {0x1FE3, 0x03B0, true},
      {0xFB05, 0xFB06, true},
      {U'a', U'b', false},
      {0x00DF, U's', false},
      {0x0130, 0x0307, false},
      {0x1DF25, 0x1DF25, true},
  };
  for (const auto& c : cases) {
    // Casting to uint32_t makes the trace print a number, because char32_t cannot be streamed to
    // an ostream.
    SCOPED_TRACE(static_cast<uint32_t>(c.a));
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.equal);
  }
}

// The buffer holds 8 chars. "ABCDEFGH" fills it exactly and succeeds, while "ABCDEFGHI" needs 9
// and gives nullopt. A typographic apostrophe is written out as an ASCII one, but a single é makes
// the whole word fail.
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
    // The returned view points into this buffer, so it is compared before the buffer goes out of
    // scope at the end of the iteration.
    std::array<char, 8> buffer;
    const std::optional<std::string_view> got =
        LowerAsciiWord(c.word, buffer.data(), buffer.size());
    // The presence check comes first, so the dereference below runs only when both sides hold a
    // string.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.expected);
    }
  }
}

}  // namespace
}  // namespace zp::nlp
