/*
 * Tests the string interner. Intern hands out ids 0, 1, 2 and so on in first-seen order and
 * returns the same id for a repeated string. View gives the stored text back, and Find looks a
 * string up without adding it.
 */
#include "nlp/interner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zp::nlp {
namespace {

TEST(InternerTest, OneIdPerDistinctStringThroughGrowth) {
  Interner strings;
  std::vector<std::u32string> added;
  // Each string ends in its own CJK code point 0x4E00 + i, so all 5000 are distinct and the
  // storage must grow many times.
  for (int i = 0; i < 5000; ++i)
    added.push_back(U"w" + std::u32string(i % 7, U'x') + static_cast<char32_t>(U'a' + i % 26) +
                    static_cast<char32_t>(0x4E00 + i));
  for (size_t i = 0; i < added.size(); ++i) ASSERT_EQ(strings.Intern(added[i]), i);
  ASSERT_EQ(strings.size(), added.size());
  for (size_t i = 0; i < added.size(); ++i) {
    ASSERT_EQ(strings.Intern(added[i]), i);
    ASSERT_EQ(strings.View(static_cast<uint32_t>(i)), added[i]);
    ASSERT_EQ(strings.Find(added[i]), std::optional<uint32_t>(i));
  }
  EXPECT_EQ(strings.Find(U"absent"), std::nullopt);
  EXPECT_EQ(strings.size(), added.size());
}

TEST(InternerTest, EmptyStringAndViewsOfItsOwnStorage) {
  Interner strings;
  // The empty string is absent until interned, then gets an id like any other string.
  EXPECT_EQ(strings.Find(U""), std::nullopt);
  const uint32_t empty = strings.Intern(U"");
  EXPECT_EQ(strings.View(empty), U"");
  const uint32_t word = strings.Intern(U"rekening");
  // A part of a stored string, added while the storage grows.
  for (int i = 0; i < 100; ++i) {
    // The part is a view into the interner's own storage. Interning it must store the right text
    // even while the next call makes the storage grow.
    const std::u32string_view part = strings.View(word).substr(0, 1 + i % 8);
    const uint32_t id = strings.Intern(part);
    ASSERT_EQ(strings.View(id), std::u32string(U"rekening").substr(0, 1 + i % 8));
    strings.Intern(std::u32string(i + 1, U'z'));
  }
  EXPECT_EQ(strings.Intern(U""), empty);
}

}  // namespace
}  // namespace zp::nlp
