// Literal words found in a text in one pass over it, whatever their number:
// a trie over classes of code points that match alike. The spans are those
// that the expression `(?<!\w)(?:w1|w2|...)(?!\w)`, each word escaped and the
// longer words first, finds under the same Python flags: at each place the
// longest word not glued to a word character on either side. Memory grows
// with the words, never with words times text.
#ifndef ZP_CORE_REGEX_LITERAL_WORDS_H_
#define ZP_CORE_REGEX_LITERAL_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "regex/char_sets.h"
#include "text/char_tests.h"
#include "text/span.h"

namespace zp::regex {

class LiteralWords {
 public:
  static constexpr size_t kNoMatch = static_cast<size_t>(-1);

  struct Word {
    std::u32string text;
    // Bits naming the lists the word belongs to; a search names the lists it
    // wants.
    uint32_t tags = 1;
  };

  // Empty words are left out. Throws RegexError for flags that the engine
  // refuses for text patterns. When two code points of the words match
  // overlapping but different sets (the engine's case sets are disjoint, so
  // this is not expected), `exact()` is false and the matcher must not be used.
  LiteralWords(const std::vector<Word>& words, uint32_t flags);

  LiteralWords(const LiteralWords&) = delete;
  LiteralWords& operator=(const LiteralWords&) = delete;

  bool empty() const { return terminal_.size() <= 1; }
  bool exact() const { return exact_; }
  uint32_t flags() const { return flags_; }

  // Sets `ends[k]` to the end of the longest word of a list in `tag_sets[k]`
  // that `text` holds at `start`, bounded as above, or to kNoMatch; for `count`
  // sets at once. `text` must hold no surrogates.
  void LongestAt(std::u32string_view text, size_t start, const uint32_t* tag_sets, size_t* ends,
                 size_t count) const {
    for (size_t k = 0; k < count; ++k) ends[k] = kNoMatch;
    if (MayStartAt(text, start)) Walk(text, start, tag_sets, ends, count);
  }

  // Returns false when no word can start at `start`: the code point there
  // starts none, or a word character comes before it. Most places of a text
  // are ruled out here, without a walk of the trie.
  bool MayStartAt(std::u32string_view text, size_t start) const {
    if (start >= text.size()) return false;
    const char32_t c = text[start];
    if (c < 0x80 && !starts_ascii_[c]) return false;
    if (start == 0) return true;
    const char32_t before = text[start - 1];
    return before < 0x80 ? !text::IsAsciiWordChar(before) : StartAllowed(text, start);
  }

  // Calls `on_match(span)` for every match of a word of a list in `tags`, left
  // to right and without overlap, as `finditer` over the expression would.
  template <typename F>
  void ForEachMatch(std::u32string_view text, uint32_t tags, F&& on_match) const;

  // Returns the index, in the order given, of the first word that the match
  // `span` of `text` is (empty words count), or kNoMatch.
  size_t WordIndexOf(std::u32string_view text, const text::Span& span) const;

  // Returns every match of a word of a list in `tags`.
  std::vector<text::Span> FindAll(std::u32string_view text, uint32_t tags = ~uint32_t{0}) const;

 private:
  static constexpr uint32_t kNoClass = static_cast<uint32_t>(-1);

  uint32_t ClassOf(char32_t c) const {
    if (c < 0x80) return ascii_class_[c];
    auto it = class_of_.find(c);
    return it == class_of_.end() ? kNoClass : it->second;
  }
  // Returns the child of `node` by class `cls`, or kNoClass.
  uint32_t Child(uint32_t node, uint32_t cls) const;
  uint32_t AddChild(uint32_t node, uint32_t cls);
  bool StartAllowed(std::u32string_view text, size_t start) const;
  // LongestAt past its quick tests.
  void Walk(std::u32string_view text, size_t start, const uint32_t* tag_sets, size_t* ends,
            size_t count) const;

  uint32_t flags_;
  bool exact_ = true;
  uint32_t ascii_class_[0x80];
  // Per ASCII code point: whether some word starts with it.
  bool starts_ascii_[0x80] = {};
  std::unordered_map<char32_t, uint32_t> class_of_;
  std::vector<uint32_t> terminal_;    // per node: tags of the words ending there
  std::vector<uint32_t> first_word_;  // per node: index of the first word ending there
  // Open addressing: key ((node << 21) | class) + 1, 0 for an empty slot.
  std::vector<uint64_t> edge_keys_;
  std::vector<uint32_t> edge_children_;
  size_t edge_count_ = 0;
};

template <typename F>
void LiteralWords::ForEachMatch(std::u32string_view text, uint32_t tags, F&& on_match) const {
  if (empty()) return;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = kNoMatch;
    LongestAt(text, start, &tags, &end, 1);
    if (end == kNoMatch) {
      ++start;
      continue;
    }
    on_match(text::Span{static_cast<int64_t>(start), static_cast<int64_t>(end)});
    start = end;
  }
}

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_LITERAL_WORDS_H_
