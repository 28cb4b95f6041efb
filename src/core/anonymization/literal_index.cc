/*
 * Implements the trie behind LiteralIndex. A child is found through a direct table for the root's
 * ASCII edges and through an open-addressed hash table for every other edge. A map from each
 * folded literal to its end node serves whole-literal lookups. Add builds the path and records
 * values on the end node, Find consults the map, and Walk follows the same edges through Child.
 */
#include "anonymization/literal_index.h"

#include <bit>

#include "nlp/lower_case.h"

namespace zp::anonymization {
namespace {

// Packs the parent node above 21 bits of code point and adds one, so no real edge ever has key 0,
// which marks an empty slot; e.g. node 1 and U'a' (0x61) give (0x200000 | 0x61) + 1 = 0x200062.
uint64_t EdgeKey(uint32_t node, char32_t c) {
  return ((static_cast<uint64_t>(node) << 21) | static_cast<uint64_t>(c & 0x1FFFFF)) + 1;
}

// The top bits of the product: node numbers and code points both spread.
size_t Slot(uint64_t key, int shift) {
  // `shift` is 64 minus log2 of the slot count, so the result always indexes the table: with 64
  // slots the shift is 58 and slots run 0 to 63.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

}  // namespace

int32_t LiteralIndex::HashedChild(uint32_t node, char32_t c) const {
  // No table exists until the first edge outside the root's ASCII table is added, so every lookup
  // misses until then.
  if (edge_keys_.empty()) return kNone;
  const uint64_t key = EdgeKey(node, c);
  const size_t mask = edge_keys_.size() - 1;
  // Linear probing; AddChild keeps the load below 60%, so an empty slot ends every miss.
  for (size_t s = Slot(key, edge_shift_);; s = (s + 1) & mask) {
    if (edge_keys_[s] == key) return static_cast<int32_t>(edge_values_[s]);
    if (edge_keys_[s] == 0) return kNone;
  }
}

void LiteralIndex::Grow() {
  // Starts at 64 slots and doubles, keeping the count a power of two so that `mask` and `shift`
  // stay exact.
  const size_t capacity = edge_keys_.empty() ? 64 : edge_keys_.size() * 2;
  std::vector<uint64_t> keys(capacity, 0);
  std::vector<uint32_t> values(capacity, 0);
  const size_t mask = capacity - 1;
  const int shift = 64 - std::countr_zero(capacity);
  // Each old key is placed again by the new shift, since a key's slot depends on the table size.
  for (size_t i = 0; i < edge_keys_.size(); ++i) {
    if (edge_keys_[i] == 0) continue;
    size_t s = Slot(edge_keys_[i], shift);
    while (keys[s] != 0) s = (s + 1) & mask;
    keys[s] = edge_keys_[i];
    values[s] = edge_values_[i];
  }
  edge_keys_ = std::move(keys);
  edge_values_ = std::move(values);
  edge_shift_ = shift;
}

uint32_t LiteralIndex::AddChild(uint32_t node, char32_t c) {
  // An existing edge returns its child, so literals with a common prefix share nodes.
  const int32_t existing = Child(node, c);
  if (existing != kNone) return static_cast<uint32_t>(existing);
  const uint32_t child = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back(Node{});
  // The root's ASCII children live in the table alone.
  if (node == 0 && c < 0x80) {
    root_ascii_[c] = static_cast<int32_t>(child);
    return child;
  }
  // Grows before an insertion would push the load past 60%. An empty table grows on the first
  // edge; with 64 slots, adding the 39th edge (39 * 10 = 390 > 384) grows the table to 128.
  if ((edge_count_ + 1) * 10 > edge_keys_.size() * 6) Grow();
  const uint64_t key = EdgeKey(node, c);
  const size_t mask = edge_keys_.size() - 1;
  size_t s = Slot(key, edge_shift_);
  while (edge_keys_[s] != 0) s = (s + 1) & mask;
  edge_keys_[s] = key;
  edge_values_[s] = child;
  ++edge_count_;
  return child;
}

void LiteralIndex::Add(std::u32string_view literal, int32_t value, bool preserved) {
  if (literal.empty()) return;
  std::u32string folded;
  folded.reserve(literal.size());
  uint32_t node = 0;
  for (char32_t c : literal) {
    folded.push_back(Fold(c));
    node = AddChild(node, folded.back());
  }
  // Records the first two folded code points when both are ASCII, which lets Walk stop at a word
  // start whose pair begins no literal.
  if (folded.size() >= 2 && folded[0] < 0x80 && folded[1] < 0x80) {
    ascii_pairs_.set(folded[0] << 7 | folded[1]);
  }
  Node& n = nodes_[node];
  // Only the first value for a folded literal is kept, and only it counts towards size, so adding
  // the same literal again changes neither.
  if (n.first == kNone) {
    n.first = value;
    ++size_;
    ends_.emplace(std::move(folded), node);
  }
  // `first_plain` is the first value added without `preserved`, so a caller can fall back to it
  // when the first value does not fit.
  if (!preserved && n.first_plain == kNone) n.first_plain = value;
}

int32_t LiteralIndex::Find(std::u32string_view literal) const {
  if (literal.empty()) return kNone;
  // Asked once per finding: the folded copy reuses its storage.
  thread_local std::u32string folded;
  folded.clear();
  for (char32_t c : literal) folded.push_back(Fold(c));
  // Looks the whole folded literal up in `ends_` rather than walking the trie, and returns its
  // node's first value.
  const auto it = ends_.find(folded);
  return it == ends_.end() ? kNone : nodes_[it->second].first;
}

}  // namespace zp::anonymization
