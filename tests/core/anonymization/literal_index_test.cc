/*
 * Tests IsWordCodePoint against hand-picked characters and, exhaustively, against the regex
 * engine's \w. Then tests LiteralIndex's case-insensitive first-wins lookup and its Walk over
 * text.
 */
#include "anonymization/literal_index.h"

#include <gtest/gtest.h>

#include "regex/regex.h"
#include "text/code_points.h"

namespace zp::anonymization {
namespace {

std::vector<uint8_t> WordFlags(std::u32string_view text) {
  std::vector<uint8_t> flags;
  for (char32_t c : text) flags.push_back(IsWordCodePoint(c));
  return flags;
}

TEST(WordFlagsTest, FollowsPythonWordCharacters) {
  // Letters and digits of any script and "_" are word characters.
  const std::u32string text = U"a_1 é-٣\u00B2.";
  // 'é', the Arabic-Indic digit three and the superscript two count as word characters; space, '-'
  // and '.' do not.
  const std::vector<uint8_t> expected = {1, 1, 1, 0, 1, 0, 1, 1, 0};
  EXPECT_EQ(WordFlags(text), expected);
}

TEST(WordFlagsTest, AgreesWithTheEnginesWordMatchesOverEveryCodePoint) {
  // Every code point, lone surrogates and values past the range among them,
  // each between two blanks, against the spans of `\w+`.
  std::u32string text;
  for (char32_t c = 0; c <= 0x110001; ++c) {
    text.push_back(c);
    text.push_back(U' ');
  }
  // The regex sees a copy with invalid code points replaced, while WordFlags sees the raw text.
  // The copy's spans are applied to raw positions, so the replacement must keep one code point per
  // position.
  std::u32string clean = text;
  text::ReplaceInvalidCodePoints(clean);
  std::vector<uint8_t> expected(text.size(), 0);
  regex::Regex::Compile(U"\\w+", 0)->ForEachMatch(clean, [&](const text::Span& s) {
    for (int64_t i = s.start; i < s.end; ++i) expected[i] = 1;
  });
  EXPECT_EQ(WordFlags(text), expected);
}

// Find folds case and returns the first index added for a literal, so "BUDI" never shadows "Budi".
// The empty literal is not stored, and size counts two folded literals. In Walk, "MAJU" reports
// the first index, 3, and as plain the first one added with a false third argument, 4.
TEST(LiteralIndexTest, FirstValueWinsAndEmptyIgnored) {
  LiteralIndex index;
  index.Add(U"Budi", 0, false);
  index.Add(U"BUDI", 1, false);
  index.Add(U"", 2, false);
  index.Add(U"Maju", 3, true);
  index.Add(U"maju", 4, false);
  EXPECT_EQ(index.Find(U"budi"), 0);
  EXPECT_EQ(index.Find(U"Bud"), LiteralIndex::kNone);
  EXPECT_EQ(index.Find(U""), LiteralIndex::kNone);
  EXPECT_EQ(index.size(), 2u);
  std::vector<std::pair<size_t, int32_t>> seen;
  index.Walk(std::u32string_view(U"MAJU x"), 0, 6, [&](size_t end, int32_t first, int32_t plain) {
    seen.push_back({end, first});
    EXPECT_EQ(plain, 4);
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::pair<size_t, int32_t>{4, 3}));
}

}  // namespace
}  // namespace zp::anonymization
