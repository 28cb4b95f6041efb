/*
 * Compares the character-class helpers with the regex engine: IsWordChar and IsDigitChar against
 * \w and \d, one character at a time, and LiteralMatches against fixed caseless sets.
 */
#include "regex/char_sets.h"

#include <gtest/gtest.h>

#include "regex/python_flags.h"
#include "regex/regex.h"

namespace zp::regex {
namespace {

TEST(CharSetsTest, WordAndDigitAgreeWithTheEngine) {
  const auto word = Regex::Compile(U"\\w", 0);
  const auto digit = Regex::Compile(U"\\d", 0);
  // ASCII, Latin-1, marks, Arabic-Indic and Devanagari digits, CJK, emoji.
  for (char32_t c : std::u32string(U"aZ_09 -.\u00b2\u00b5\u00aa\u00e9\u0301\u0663\u0966"
                                   U"\u4e00\u3000\u2028\U0001D7CE\U0001F600\uFFFD")) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    const std::u32string one(1, c);
    // A one-character string must match at offset 0 exactly when the helper puts the character in
    // the class; under kAscii an accented letter and an Arabic-Indic digit drop out.
    EXPECT_EQ(IsWordChar(c, 0), word->MatchAt(one, 0).has_value());
    EXPECT_EQ(IsDigitChar(c, 0), digit->MatchAt(one, 0).has_value());
  }
  EXPECT_FALSE(IsWordChar(U'\u00e9', kAscii));
  EXPECT_FALSE(IsDigitChar(U'\u0663', kAscii));
}

// Results come in ascending code-point order, so the expected strings list K, then k, then the
// Kelvin sign.
TEST(CharSetsTest, LiteralMatchesFollowCaselessMatching) {
  const struct {
    const char* name;
    char32_t c;
    uint32_t flags;
    std::u32string expected;
  } cases[] = {
      {"plain", U'k', 0, U"k"},
      {"kelvin_sign", U'k', kIgnoreCase, U"Kk\u212a"},
      {"from_kelvin_sign", U'\u212a', kIgnoreCase, U"Kk\u212a"},
      {"dotted_and_dotless_i", U'I', kIgnoreCase, U"Ii\u0130\u0131"},
      {"long_s", U's', kIgnoreCase, U"Ss\u017f"},
      {"sharp_s", U'\u00df', kIgnoreCase, U"\u00df\u1e9e"},
      {"sigma", U'\u03c2', kIgnoreCase, U"\u03a3\u03c2\u03c3"},
      {"digit", U'7', kIgnoreCase, U"7"},
      {"beyond_cased_range", U'\U0001F600', kIgnoreCase, U"\U0001F600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LiteralMatches(c.c, c.flags), c.expected);
  }
}

TEST(CharSetsTest, CaselessSetsAreDisjoint) {
  // The literal matcher relies on "a matches b" being symmetric.
  for (char32_t c = 0x20; c < 0x600; ++c) {
    // C1 controls are skipped. Each member's own set must equal the whole set, so caseless sets
    // form classes that never overlap.
    if (c >= 0x80 && c < 0xA0) continue;
    for (char32_t m : LiteralMatches(c, kIgnoreCase)) {
      SCOPED_TRACE(static_cast<uint32_t>(c));
      EXPECT_EQ(LiteralMatches(m, kIgnoreCase), LiteralMatches(c, kIgnoreCase));
    }
  }
}

}  // namespace
}  // namespace zp::regex
