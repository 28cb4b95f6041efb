#include "anonymization/literal_index.h"

#include "nlp/lower_case.h"
#include "regex/char_sets.h"

namespace zp::anonymization {
namespace {

uint64_t EdgeKey(uint32_t node, char32_t c) {
  return ((static_cast<uint64_t>(node) << 21) | static_cast<uint64_t>(c & 0x1FFFFF)) + 1;
}

size_t Slot(uint64_t key, size_t mask) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

}  // namespace

std::vector<uint8_t> WordFlags(std::u32string_view text) {
  std::vector<uint8_t> flags(text.size(), 0);
  for (size_t i = 0; i < text.size(); ++i) {
    // Invalid code points are matched as U+FFFD: neither is a word character.
    const char32_t c = text[i];
    flags[i] = c < 0x80 ? regex::IsAsciiWordChar(c) : regex::IsWordChar(c, 0);
  }
  return flags;
}

int32_t LiteralIndex::Child(uint32_t node, char32_t c) const {
  if (edge_keys_.empty()) return kNone;
  const uint64_t key = EdgeKey(node, c);
  const size_t mask = edge_keys_.size() - 1;
  for (size_t s = Slot(key, mask);; s = (s + 1) & mask) {
    if (edge_keys_[s] == key) return static_cast<int32_t>(edge_values_[s]);
    if (edge_keys_[s] == 0) return kNone;
  }
}

void LiteralIndex::Grow() {
  const size_t capacity = edge_keys_.empty() ? 64 : edge_keys_.size() * 2;
  std::vector<uint64_t> keys(capacity, 0);
  std::vector<uint32_t> values(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < edge_keys_.size(); ++i) {
    if (edge_keys_[i] == 0) continue;
    size_t s = Slot(edge_keys_[i], mask);
    while (keys[s] != 0) s = (s + 1) & mask;
    keys[s] = edge_keys_[i];
    values[s] = edge_values_[i];
  }
  edge_keys_ = std::move(keys);
  edge_values_ = std::move(values);
}

uint32_t LiteralIndex::AddChild(uint32_t node, char32_t c) {
  const int32_t existing = Child(node, c);
  if (existing != kNone) return static_cast<uint32_t>(existing);
  if ((edge_count_ + 1) * 10 > edge_keys_.size() * 6) Grow();
  const uint64_t key = EdgeKey(node, c);
  const size_t mask = edge_keys_.size() - 1;
  size_t s = Slot(key, mask);
  while (edge_keys_[s] != 0) s = (s + 1) & mask;
  const uint32_t child = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back(Node{});
  edge_keys_[s] = key;
  edge_values_[s] = child;
  ++edge_count_;
  return child;
}

void LiteralIndex::Add(std::u32string_view literal, int32_t value, bool preserved) {
  if (literal.empty()) return;
  uint32_t node = 0;
  for (char32_t c : literal) node = AddChild(node, nlp::FoldCase(c));
  Node& n = nodes_[node];
  if (n.first == kNone) {
    n.first = value;
    ++size_;
  }
  if (!preserved && n.first_plain == kNone) n.first_plain = value;
}

int32_t LiteralIndex::Find(std::u32string_view literal) const {
  if (literal.empty()) return kNone;
  uint32_t node = 0;
  for (char32_t c : literal) {
    const int32_t next = Child(node, nlp::FoldCase(c));
    if (next == kNone) return kNone;
    node = static_cast<uint32_t>(next);
  }
  return nodes_[node].first;
}

}  // namespace zp::anonymization
