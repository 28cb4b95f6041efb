/*
 * Checks WordMap, a word-to-value table, and the WordSet built by MakeWordSet. Every stored word
 * is found with its own value, while near misses and a default-built map find nothing. Set lookups
 * are exact and case-sensitive.
 */
#include "nlp/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zp::nlp {
namespace {

TEST(WordListTest, TableFindsExactlyItsWords) {
  // Enough words that slots collide and probe past each other.
  std::vector<std::string> words;
  for (int i = 0; i < 500; ++i) words.push_back("w" + std::to_string(i * 7919));
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  for (const std::string& w : words) entries.emplace_back(w, w);
  entries.emplace_back(words[3], "second");  // a repeated word keeps its first value
  const WordMap map(entries);
  for (const std::string& w : words) {
    SCOPED_TRACE(w);
    ASSERT_NE(map.Find(w), nullptr);
    EXPECT_EQ(*map.Find(w), w);
  }
  // None of these keys is stored: 79191 is not a multiple of 7919, and the others are prefixes,
  // case changes or trailing-space variants of stored words.
  for (const std::string_view absent : {"", "w", "w1", "w79191", "W0", "w0 "}) {
    EXPECT_EQ(map.Find(absent), nullptr) << absent;
  }
  EXPECT_EQ(WordMap().Find("w0"), nullptr);

  const WordSet set = MakeWordSet("  the\nand\tof the  ");
  for (const std::string_view w : {"the", "and", "of"}) EXPECT_EQ(set.count(w), 1u) << w;
  for (const std::string_view w : {"th", "theand", "", "The"}) EXPECT_EQ(set.count(w), 0u) << w;
}

}  // namespace
}  // namespace zp::nlp
