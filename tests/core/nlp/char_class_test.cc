/*
 * Checks character classification against Python's rules. IsSpace and IsLineBreak must give the
 * same answer as the two reference tables on every code point. Classify must sort sample
 * characters into word, punctuation and space.
 */
#include "nlp/char_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace zp::nlp {
namespace {

// The code points for which Python 3.11 says `chr(c).isspace()`.
constexpr char32_t kPythonSpaces[] = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,   0x1F,   0x20,
    0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
    0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};
// The code points at which Python 3.11's `str.splitlines` breaks a line.
constexpr char32_t kPythonLineBreaks[] = {
    0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x85, 0x2028, 0x2029,
};

// A linear search is enough, since both tables are short; returns whether c appears in the
// half-open range first..last.
bool Contains(const char32_t* first, const char32_t* last, char32_t c) {
  return std::find(first, last, c) != last;
}

TEST(CharClassTest, SpaceAndLineBreakAgreeWithPythonOverAllCodePoints) {
  // Visits all 0x110000 code points; char32_t holds at least 32 bits, so the loop ends.
  // ADD_FAILURE records each difference without stopping, so one run lists every mismatching code
  // point.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool space = Contains(std::begin(kPythonSpaces), std::end(kPythonSpaces), c);
    const bool line_break = Contains(std::begin(kPythonLineBreaks), std::end(kPythonLineBreaks), c);
    if (IsSpace(c) != space)
      ADD_FAILURE() << "IsSpace differs at U+" << std::hex << static_cast<uint32_t>(c);
    if (IsLineBreak(c) != line_break) {
      ADD_FAILURE() << "IsLineBreak differs at U+" << std::hex << static_cast<uint32_t>(c);
    }
  }
}

TEST(CharClassTest, ClassifiesWordAndPunctuationCharacters) {
  const struct {
    const char* name;
    char32_t c;
    CharClass expected;
  } cases[] = {
      {"ascii_letter", U'k', CharClass::kWord},
      {"ascii_digit", U'7', CharClass::kWord},
      {"underscore", U'_', CharClass::kWord},
      {"latin_letter", U'\u00E9', CharClass::kWord},
      {"sharp_s", U'\u00DF', CharClass::kWord},
      {"ordinal_indicator", U'\u00AA', CharClass::kWord},
      {"superscript_two", U'\u00B2', CharClass::kWord},
      {"combining_acute", U'\u0301', CharClass::kWord},
      {"soft_hyphen", U'\u00AD', CharClass::kWord},
      {"zero_width_joiner", U'\u200D', CharClass::kWord},
      {"cjk_ideograph", U'\u4E2D', CharClass::kWord},
      {"arabic_letter", U'\u0628', CharClass::kWord},
      {"arabic_indic_digit", U'\u0663', CharClass::kWord},
      {"hyphen", U'-', CharClass::kPunct},
      {"at_sign", U'@', CharClass::kPunct},
      {"dollar", U'$', CharClass::kPunct},
      {"delete_control", U'\x7F', CharClass::kPunct},
      {"nul_control", U'\0', CharClass::kPunct},
      {"c1_control", U'\u0090', CharClass::kPunct},
      {"inverted_question", U'\u00BF', CharClass::kPunct},
      {"guillemet", U'\u00AB', CharClass::kPunct},
      {"multiplication", U'\u00D7', CharClass::kPunct},
      {"en_dash", U'\u2013', CharClass::kPunct},
      {"right_quote", U'\u2019', CharClass::kPunct},
      {"ellipsis", U'\u2026', CharClass::kPunct},
      {"zero_width_space", U'\u200B', CharClass::kPunct},
      {"mongolian_vowel_separator", U'\u180E', CharClass::kPunct},
      {"euro", U'\u20AC', CharClass::kPunct},
      {"numero", U'\u2116', CharClass::kPunct},
      {"ideographic_comma", U'\u3001', CharClass::kPunct},
      {"fullwidth_colon", U'\uFF1A', CharClass::kPunct},
      {"byte_order_mark", U'\uFEFF', CharClass::kPunct},
      {"replacement_character", U'\uFFFD', CharClass::kPunct},
      {"emoji", U'\U0001F600', CharClass::kPunct},
      {"no_break_space", U'\u00A0', CharClass::kSpace},
      {"ideographic_space", U'\u3000', CharClass::kSpace},
      {"unit_separator", U'\x1F', CharClass::kSpace},
  };
  // Word covers letters, digits, underscore and marks, plus format characters such as the soft
  // hyphen and zero-width joiner. Space follows the Python table, for example U+00A0, U+3000 and
  // U+001F. Everything else counts as punctuation, including controls, symbols, emoji, U+200B and
  // U+FEFF.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Classify(c.c), c.expected);
  }
}

}  // namespace
}  // namespace zp::nlp
