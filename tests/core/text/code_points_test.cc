/*
 * Checks conversion between UTF-8 and code points. Valid text must round-trip exactly. Code points
 * or byte sequences that UTF-8 cannot carry become U+FFFD. Decoding can keep encoded surrogates on
 * request, ToValidUtf8 cleans strings meant for messages, and invalid code points are replaced in
 * place without changing any offset.
 */
#include "text/code_points.h"

#include <gtest/gtest.h>

namespace zp::text {
namespace {

// The cases cover one- to four-byte sequences, including the smallest and largest value of each
// length, and each is checked in both directions.
TEST(CodePointsTest, RoundTripsUtf8) {
  const struct {
    const char* name;
    std::string utf8;
    std::u32string code_points;
  } cases[] = {
      {"ascii", "NIK 3201", U"NIK 3201"},
      {"two_byte", "\xC4\xB0stanbul", U"\u0130stanbul"},
      {"three_byte", "Rp\xE2\x82\xAC", U"Rp\u20AC"},
      {"four_byte", "\xF0\x9D\x9F\x8E", U"\U0001D7CE"},
      {"empty", "", U""},
      {"length_bounds",
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
      {"ascii_after_wide",
       "\xE2\x82\xAC"
       "12\xC4\xB0"
       "a",
       U"\u20AC12\u0130a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf8(c.utf8), c.code_points);
    EXPECT_EQ(ToUtf8(c.code_points), c.utf8);
  }
}

// Each surrogate or value above U+10FFFF becomes one replacement character, and its neighbours are
// written unchanged.
TEST(CodePointsTest, ToUtf8ReplacesWhatUtf8CannotHold) {
  const struct {
    const char* name;
    std::u32string code_points;
    std::string utf8;
  } cases[] = {
      {"lone_surrogates", std::u32string{U'a', 0xD800, 0xDFFF, U'b'},
       "a\xEF\xBF\xBD\xEF\xBF\xBD"
       "b"},
      {"beyond_the_last_code_point", std::u32string{0x110000, U'x', 0xFFFFFFFF},
       "\xEF\xBF\xBD"
       "x\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf8(c.code_points), c.utf8);
  }
}

// A cut-off sequence gives one U+FFFD per byte, so "a\xE2\x82" ends in two, while a complete
// encoded surrogate gives a single U+FFFD for its three bytes.
TEST(CodePointsTest, MalformedUtf8BecomesReplacement) {
  const struct {
    const char* name;
    std::string utf8;
    std::u32string expected;
    // Defaults to kReplace, so only cases that name kKeep keep surrogates, and even then a
    // truncated surrogate is still replaced.
    EncodedSurrogate surrogate = EncodedSurrogate::kReplace;
  } cases[] = {
      {"lone_continuation",
       "a\x80"
       "b",
       U"a\uFFFDb"},
      {"truncated_sequence", "a\xE2\x82", U"a\uFFFD\uFFFD"},
      {"encoded_surrogate_is_one_code_point",
       "a\xED\xA0\x80"
       "b\xED\xBF\xBF",
       U"a\uFFFDb\uFFFD"},
      {"truncated_surrogate", "\xED\xA0", U"\uFFFD\uFFFD"},
      {"invalid_lead", "\xFF", U"\uFFFD"},
      {"encoded_surrogates_kept",
       "a\xED\xA0\x80"
       "b\xED\xBF\xBF",
       std::u32string{U'a', 0xD800, U'b', 0xDFFF}, EncodedSurrogate::kKeep},
      {"truncated_surrogate_replaced_when_kept", "\xED\xA0", U"\uFFFD\uFFFD",
       EncodedSurrogate::kKeep},
      {"valid_text_unchanged_when_kept", "Rp\xE2\x82\xAC", U"Rp\u20AC", EncodedSurrogate::kKeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf8(c.utf8, c.surrogate), c.expected);
  }
}

TEST(CodePointsTest, ValidUtf8ForMessages) {
  const struct {
    const char* name;
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"valid_unchanged", "en_core \xC4\xB0", "en_core \xC4\xB0"},
      {"encoded_surrogate", "en\xED\xA0\x80", "en\xEF\xBF\xBD"},
      {"stray_byte", "a\xFF", "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Valid input comes back unchanged; an encoded surrogate or a stray byte becomes the
    // replacement character's three bytes.
    EXPECT_EQ(ToValidUtf8(c.utf8), c.expected);
  }
}

// Each invalid code point becomes exactly one U+FFFD, so the length and every offset stay the
// same.
TEST(CodePointsTest, ReplacesSurrogatesWithoutMovingOffsets) {
  std::u32string text = U"ab";
  text.insert(text.begin() + 1, static_cast<char32_t>(0xD800));
  text.push_back(static_cast<char32_t>(0xDFFF));
  // Covers surrogates at the middle and at the end of the text.
  ReplaceInvalidCodePoints(text);
  EXPECT_EQ(text, U"a\uFFFDb\uFFFD");

  // The edges of the two invalid ranges, in a text long enough for whole vectors.
  const char32_t edges[] = {0xD7FF, 0xD800,   0xDBFF,   0xDC00,     0xDFFF,    0xE000,
                            0xFFFF, 0x10FFFF, 0x110000, 0x7FFFFFFF, 0xFFFFFFFF};
  // invalid[k] belongs to edges[k]: true for the surrogate range 0xD800 to 0xDFFF and for
  // everything above 0x10FFFF.
  const bool invalid[] = {false, true, true, true, true, false, false, false, true, true, true};
  std::u32string many;
  // Five copies of the eleven edges make 55 code points, so every edge appears at several
  // positions.
  for (int round = 0; round < 5; ++round) many.append(std::begin(edges), std::end(edges));
  ReplaceInvalidCodePoints(many);
  for (size_t i = 0; i < many.size(); ++i) {
    // The position modulo 11 gives the edge that was written there, whatever the round.
    const size_t k = i % std::size(edges);
    const uint32_t given = static_cast<uint32_t>(edges[k]);
    EXPECT_EQ(static_cast<uint32_t>(many[i]), invalid[k] ? 0xFFFDu : given) << std::hex << given;
  }
}

}  // namespace
}  // namespace zp::text
