/*
 * Builds and walks a trie whose edges are classes of code points that match the same set under the
 * flags, so a text code point steps the trie once whatever its case. The constructor numbers
 * classes from LiteralMatches, maps every member to its class (ASCII in a table, the rest in a
 * hash map) and inserts each word. Edges live in one open-addressed table keyed by node and class;
 * Walk and WordIndexOf both map text through ClassOf and follow Child.
 */
#include "regex/literal_words.h"

#include <map>

#include "regex/char_sets.h"
#include "regex/regex.h"

namespace zp::regex {
namespace {

uint64_t EdgeKey(uint32_t node, uint32_t cls) {
  // The class takes the low 21 bits and the node the bits above; adding 1 keeps every key nonzero,
  // since 0 marks an empty slot.
  return ((static_cast<uint64_t>(node) << 21) | cls) + 1;
}

size_t Slot(uint64_t key, size_t mask) {
  // The table size is always a power of two, so the mask picks a slot from the high bits of the
  // product.
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 24) & mask;
}

}  // namespace

LiteralWords::LiteralWords(const std::vector<Word>& words, uint32_t flags)
    : flags_(flags), terminal_(1, 0), first_word_(1, kNoClass) {
  // The same refusals as compiling the expression would give.
  Regex::Compile(U"\\w", flags);
  // The table has no initializer, so every entry is set here.
  for (auto& c : ascii_class_) c = kNoClass;
  // Code points of the words that match the same code points share a class.
  std::map<std::u32string, uint32_t> class_by_matches;
  std::unordered_map<char32_t, uint32_t> class_of_word_char;
  for (const Word& word : words) {
    for (char32_t c : word.text) {
      if (class_of_word_char.count(c)) continue;
      const std::u32string& matches = LiteralMatches(c, flags);
      auto [it, inserted] =
          class_by_matches.try_emplace(matches, static_cast<uint32_t>(class_by_matches.size()));
      class_of_word_char.emplace(c, it->second);
      // The members of a set already seen are mapped already.
      if (!inserted) continue;
      for (char32_t m : matches) {
        if (m < 0x80) {
          ascii_class_[m] = it->second;
        } else {
          class_of_.emplace(m, it->second);
        }
      }
    }
  }
  // Two classes sharing a code point would make a text code point stand for
  // either.
  size_t members = 0;
  for (const auto& [matches, cls] : class_by_matches) members += matches.size();
  size_t mapped = class_of_.size();
  for (uint32_t c : ascii_class_) mapped += c != kNoClass;
  // With disjoint sets each member is mapped once and the counts agree; a code point in two sets
  // is counted twice in members but mapped once, so they differ.
  exact_ = members == mapped;
  for (size_t i = 0; i < words.size(); ++i) {
    const Word& word = words[i];
    // Empty words are skipped, so the root never carries tags and empty() can test for a lone
    // root.
    if (word.text.empty()) continue;
    uint32_t node = 0;
    // at() finds every code point, since each was mapped in the first pass.
    for (char32_t c : word.text) node = AddChild(node, class_of_word_char.at(c));
    terminal_[node] |= word.tags;
    // For duplicate words the lowest index is kept.
    if (first_word_[node] == kNoClass) first_word_[node] = static_cast<uint32_t>(i);
  }
  for (char32_t c = 0; c < 0x80; ++c) {
    // Lets MayStartAt rule out most ASCII places by a table lookup alone.
    starts_ascii_[c] = ascii_class_[c] != kNoClass && Child(0, ascii_class_[c]) != kNoClass;
  }
}

uint32_t LiteralWords::Child(uint32_t node, uint32_t cls) const {
  // Before the first edge the table is empty and no mask exists.
  if (edge_keys_.empty()) return kNoClass;
  const uint64_t key = EdgeKey(node, cls);
  const size_t mask = edge_keys_.size() - 1;
  // Linear probing ends because the load stays at most 60%, leaving an empty slot.
  for (size_t s = Slot(key, mask);; s = (s + 1) & mask) {
    if (edge_keys_[s] == key) return edge_children_[s];
    if (edge_keys_[s] == 0) return kNoClass;
  }
}

uint32_t LiteralWords::AddChild(uint32_t node, uint32_t cls) {
  const uint32_t existing = Child(node, cls);
  if (existing != kNoClass) return existing;
  // Grows before the load passes 60%: 38 edges fit in 64 slots, and the 39th gives 390 > 384 and
  // doubles the table; the first edge makes 64 slots.
  if ((edge_count_ + 1) * 10 > edge_keys_.size() * 6) {
    const size_t capacity = edge_keys_.empty() ? 64 : edge_keys_.size() * 2;
    std::vector<uint64_t> keys(capacity, 0);
    std::vector<uint32_t> children(capacity, 0);
    for (size_t i = 0; i < edge_keys_.size(); ++i) {
      if (edge_keys_[i] == 0) continue;
      size_t s = Slot(edge_keys_[i], capacity - 1);
      while (keys[s] != 0) s = (s + 1) & (capacity - 1);
      keys[s] = edge_keys_[i];
      children[s] = edge_children_[i];
    }
    edge_keys_ = std::move(keys);
    edge_children_ = std::move(children);
  }
  const uint64_t key = EdgeKey(node, cls);
  const size_t mask = edge_keys_.size() - 1;
  size_t s = Slot(key, mask);
  while (edge_keys_[s] != 0) s = (s + 1) & mask;
  // Node numbers are indices into terminal_ and first_word_, which grow together.
  const uint32_t child = static_cast<uint32_t>(terminal_.size());
  terminal_.push_back(0);
  first_word_.push_back(kNoClass);
  edge_keys_[s] = key;
  edge_children_[s] = child;
  ++edge_count_;
  return child;
}

bool LiteralWords::StartAllowed(std::u32string_view text, size_t start) const {
  // Reached from MayStartAt only when the code point before `start` is beyond ASCII.
  return start == 0 || !IsWordChar(text[start - 1], flags_);
}

void LiteralWords::Walk(std::u32string_view text, size_t start, const uint32_t* tag_sets,
                        size_t* ends, size_t count) const {
  uint32_t node = 0;
  for (size_t j = start; j < text.size(); ++j) {
    const uint32_t cls = ClassOf(text[j]);
    // A code point of no class appears in no word, so no longer word can follow.
    if (cls == kNoClass) return;
    node = Child(node, cls);
    if (node == kNoClass) return;
    const uint32_t tags = terminal_[node];
    if (tags == 0) continue;
    // A word followed by a word character is glued; the walk goes on, as a longer word may still
    // end.
    if (j + 1 < text.size() && IsWordChar(text[j + 1], flags_)) continue;
    for (size_t k = 0; k < count; ++k) {
      // Later ends overwrite earlier ones, so each set keeps its longest word.
      if (tags & tag_sets[k]) ends[k] = j + 1;
    }
  }
}

size_t LiteralWords::WordIndexOf(std::u32string_view text, const text::Span& span) const {
  if (span.start < 0 || span.end > static_cast<int64_t>(text.size())) return kNoMatch;
  uint32_t node = 0;
  for (int64_t j = span.start; j < span.end; ++j) {
    const uint32_t cls = ClassOf(text[static_cast<size_t>(j)]);
    if (cls == kNoClass) return kNoMatch;
    node = Child(node, cls);
    if (node == kNoClass) return kNoMatch;
  }
  // kNoClass and kNoMatch are both all ones, so an unset node answers kNoMatch.
  return first_word_[node] == kNoClass ? kNoMatch : first_word_[node];
}

std::vector<text::Span> LiteralWords::FindAll(std::u32string_view text, uint32_t tags) const {
  std::vector<text::Span> spans;
  ForEachMatch(text, tags, [&](const text::Span& s) { spans.push_back(s); });
  return spans;
}

}  // namespace zp::regex
