// An index of literal texts for finding them in a text as whole words without
// regard to letter case, in one pass over the text whatever their number: a
// trie over case-folded code points (`nlp::FoldCase`). Word characters are
// those of `\w` in Python's `re`, taken from the regular-expression engine.
#ifndef ZP_CORE_ANONYMIZATION_LITERAL_INDEX_H_
#define ZP_CORE_ANONYMIZATION_LITERAL_INDEX_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nlp/lower_case.h"

namespace zp::anonymization {

// Returns one flag per code point of `text`: whether it is a word character.
std::vector<uint8_t> WordFlags(std::u32string_view text);

class LiteralIndex {
 public:
  static constexpr int32_t kNone = -1;

  LiteralIndex() : nodes_(1) {}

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
  // Returns the child of `node` by `c` (folded), or kNone.
  int32_t Child(uint32_t node, char32_t c) const;
  uint32_t AddChild(uint32_t node, char32_t c);
  void Grow();

  std::vector<Node> nodes_;  // the root first
  // Open addressing: key (node << 21 | code point) + 1, 0 for an empty slot.
  std::vector<uint64_t> edge_keys_;
  std::vector<uint32_t> edge_values_;
  size_t edge_count_ = 0;
  size_t size_ = 0;
};

template <typename F>
void LiteralIndex::Walk(std::u32string_view text, size_t start, size_t limit, F&& on_end) const {
  uint32_t node = 0;
  for (size_t j = start; j < limit; ++j) {
    const int32_t next = Child(node, nlp::FoldCase(text[j]));
    if (next == kNone) return;
    node = static_cast<uint32_t>(next);
    const Node& n = nodes_[node];
    if (n.first != kNone) on_end(j + 1, n.first, n.first_plain);
  }
}

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_LITERAL_INDEX_H_
