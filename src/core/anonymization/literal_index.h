// An index of literal texts for finding them in a text as whole words without
// regard to letter case, in one pass over the text whatever their number: a
// trie over case-folded code points (`nlp::FoldCase`). Word characters are
// those of `\w` in Python's `re`, taken from the regular-expression engine.
#ifndef ZP_CORE_ANONYMIZATION_LITERAL_INDEX_H_
#define ZP_CORE_ANONYMIZATION_LITERAL_INDEX_H_

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nlp/lower_case.h"
#include "regex/char_sets.h"
#include "text/char_tests.h"

namespace zp::anonymization {

// Returns whether `c` is a word character. Invalid code points are matched
// as U+FFFD: neither is one.
inline bool IsWordCodePoint(char32_t c) {
  return c < 0x80 ? text::IsAsciiWordChar(c) : regex::IsWordChar(c, 0);
}

class LiteralIndex {
 public:
  static constexpr int32_t kNone = -1;

  LiteralIndex() : nodes_(1) { std::fill(std::begin(root_ascii_), std::end(root_ascii_), kNone); }

  // Adds `literal` with `value`; a literal that folds like one already held
  // keeps the first value (and the first value that is not `preserved`).
  // Empty literals are ignored.
  void Add(std::u32string_view literal, int32_t value, bool preserved);

  // Returns the first value of `literal` (folded), or kNone.
  int32_t Find(std::u32string_view literal) const;

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

  // Calls `on_end(end, first, first_plain)` for every held literal that
  // `text` holds at `start`, ending before `limit`, shortest first.
  template <typename F>
  void Walk(std::u32string_view text, size_t start, size_t limit, F&& on_end) const;

 private:
  struct Node {
    int32_t first = kNone;
    int32_t first_plain = kNone;
  };
  // Returns `c` folded, ASCII inline.
  static char32_t Fold(char32_t c) {
    if (c >= 0x80) return nlp::FoldCase(c);
    return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
  }
  // Returns the child of `node` by `c` (folded), or kNone. The root's ASCII
  // children are read from a table: most word starts stop there.
  int32_t Child(uint32_t node, char32_t c) const {
    if (node == 0 && c < 0x80) return root_ascii_[c];
    return HashedChild(node, c);
  }
  int32_t HashedChild(uint32_t node, char32_t c) const;
  uint32_t AddChild(uint32_t node, char32_t c);
  void Grow();

  std::vector<Node> nodes_;  // the root first
  int32_t root_ascii_[0x80];
  // Which two ASCII code points (folded) begin a literal: a word start that
  // begins with no such pair stops before the hashed edges.
  std::bitset<0x80 * 0x80> ascii_pairs_;
  // Each literal (folded) by the node where it ends, for whole lookups.
  std::unordered_map<std::u32string, uint32_t> ends_;
  // Open addressing: key (node << 21 | code point) + 1, 0 for an empty slot.
  std::vector<uint64_t> edge_keys_;
  std::vector<uint32_t> edge_values_;
  size_t edge_count_ = 0;
  int edge_shift_ = 64;  // 64 - log2 of the slots
  size_t size_ = 0;
};

template <typename F>
void LiteralIndex::Walk(std::u32string_view text, size_t start, size_t limit, F&& on_end) const {
  uint32_t node = 0;
  char32_t first = 0;
  for (size_t j = start; j < limit; ++j) {
    const char32_t c = Fold(text[j]);
    if (j == start) {
      first = c;
    } else if (j == start + 1 && first < 0x80 && c < 0x80 && !ascii_pairs_.test(first << 7 | c)) {
      return;
    }
    const int32_t next = Child(node, c);
    if (next == kNone) return;
    node = static_cast<uint32_t>(next);
    const Node& n = nodes_[node];
    if (n.first != kNone) on_end(j + 1, n.first, n.first_plain);
  }
}

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_LITERAL_INDEX_H_
