/*
 * Tests how raw text is turned into the text a model sees, and how an entity the model reports is
 * mapped back onto the raw text. IsModelSeparator decides which code points count as separators,
 * and ToModelText rewrites those in place. EntityLocator takes an offset in a model-side view from
 * which some characters were dropped, and returns the matching span in the raw text. Each test is
 * a table run under SCOPED_TRACE, so a failure names its case.
 */
#include "models/model_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/code_points.h"

namespace zp::models {
namespace {

// Converts a UTF-8 literal to code points, so offsets in the tables count code points rather than
// bytes; an emoji is one unit.
std::u32string U(const char* utf8) { return text::FromUtf8(utf8); }

TEST(IsModelSeparator, Table) {
  // Controls and what the engine reads as U+FFFD, and separators a tokenizer
  // drops.
  const std::vector<char32_t> separators = {
      U'\0',   U'\x01',   U'\x0B', U'\x0C', U'\x1C',  U'\x1F',   U'\x7F',   U'\x80',  U'\x85',
      U'\x9F', U'\uFFFD', 0xD800,  0xDFFF,  0x110000, U'\u200B', U'\u2028', U'\u2029'};
  // White space a tokenizer reads as such, and characters inside words.
  const std::vector<char32_t> kept = {U'\t',     U'\n',     U'\r',     U' ',      U'a',
                                      U'~',      U'\xA0',   U'\xAD',   U'\u200C', U'\u200D',
                                      U'\u2060', U'\uFEFF', U'\u3000', U'\uFFFC', U'\U0010FFFF'};
  // Both lists run through one loop, each paired with the answer IsModelSeparator must give for
  // every member.
  for (const auto& [chars, want] : {std::pair{separators, true}, std::pair{kept, false}}) {
    for (char32_t c : chars) {
      SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(c));
      EXPECT_EQ(IsModelSeparator(c), want);
    }
  }
}

TEST(ToModelText, Table) {
  struct Case {
    std::u32string in;
    std::u32string want;
    bool changed;
  };
  // ToModelText must swap each separator for exactly one blank, so length and offsets stay the
  // same: the 11-unit input becomes the 11-unit "alice lives". The flag is true only when some
  // unit changed. The explicit length 11 is needed because a literal holding a NUL would otherwise
  // stop at it.
  const std::vector<Case> cases = {
      {U"", U"", false},
      {U"Budi tinggal\tdi\r\nBandung", U"Budi tinggal\tdi\r\nBandung", false},
      {std::u32string(U"alice\0lives", 11), U"alice lives", true},
      {U"a\x01\x7F\x85\x9F b", U"a     b", true},
      {U"a\uFFFDb\u200Bc\u2028d\u2029e", U"a b c d e", true},
      {std::u32string{U'a', 0xD800, U'b', 0xDFFF}, U"a b ", true},
      {U"\uFEFFAli\u200Dce", U"\uFEFFAli\u200Dce", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.want));
    // Copied first because ToModelText edits its argument in place and the table is const.
    std::u32string t = c.in;
    EXPECT_EQ(ToModelText(t), c.changed);
    EXPECT_EQ(t, c.want);
  }
}

TEST(EntityLocator, Table) {
  struct Case {
    const char* name;
    const char* text;
    int64_t start;
    const char* entity;
    std::optional<text::Span> want;
  };
  // With a leading U+FEFF dropped on the model side, "Alice" at 0 maps to raw 1..6. A dropped
  // character inside the entity widens the span (0..6 for five letters), while a trailing one is
  // left out. White space in the text matches a blank in the entity one for one. The match must
  // begin exactly where the offset maps, so "Bob" at 0 in "Alice Bob" is not found, and an offset
  // equal to the text length already fails.
  const std::vector<Case> cases = {
      {"where the model said", "Alice lives in Paris.", 15, "Paris", text::Span{15, 20}},
      {"after a dropped byte-order mark", "\uFEFFAlice lives in Paris.", 0, "Alice",
       text::Span{1, 6}},
      {"further on after it", "\uFEFFAlice lives in Paris.", 15, "Paris", text::Span{16, 21}},
      {"dropped inside the entity", "Ali\uFEFFce and Bob", 0, "Alice", text::Span{0, 6}},
      {"several dropped before", "\u200C\uFEFFBob \u00ADAnn", 4, "Ann", text::Span{7, 10}},
      {"a kept joiner", "Ali\u200Dce", 0, "Ali\u200Dce", text::Span{0, 6}},
      {"a dropped selector after an emoji", "\U0001F600\uFE0F Ana", 2, "Ana", text::Span{3, 6}},
      {"the first of two alike", "\uFEFFAlice Alice", 0, "Alice", text::Span{1, 6}},
      {"the second of two alike", "\uFEFFAlice Alice", 6, "Alice", text::Span{7, 12}},
      {"white space as blanks", "Budi\n\tSantoso", 0, "Budi  Santoso", text::Span{0, 13}},
      {"ends on the entity", "Bob\uFEFF x", 0, "Bob", text::Span{0, 3}},
      {"does not hold it", "Alice lives", 0, "Bob", std::nullopt},
      {"no drop to explain a later place", "Alice Bob", 0, "Bob", std::nullopt},
      {"never before the start", "Alice\uFEFF", 1, "Alice", std::nullopt},
      {"no blank for a missing one", "BudiSantoso", 0, "Budi Santoso", std::nullopt},
      {"runs past the end", "Bud", 0, "Budi", std::nullopt},
      {"empty entity", "Alice", 0, "", std::nullopt},
      {"start before the text", "Alice", -1, "Alice", std::nullopt},
      {"start past the text", "Alice", 5, "Alice", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u32string text = U(c.text);
    EXPECT_EQ(EntityLocator(text).Locate(c.start, U(c.entity)), c.want);
  }
}

}  // namespace
}  // namespace zp::models
