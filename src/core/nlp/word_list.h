// Word lists written in the source as one literal each: words separated by
// white space. Splitting them once at start-up keeps the lists easy to read and
// to review.
#ifndef ZP_CORE_NLP_WORD_LIST_H_
#define ZP_CORE_NLP_WORD_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zp::nlp {

// FNV-1a: the words are short, and this is cheaper than the library's hash.
struct WordHash {
  size_t operator()(std::string_view word) const {
    uint64_t h = 14695981039346656037ull;
    for (char c : word) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

// A fixed table of words, each with a value, viewing the literal they were
// split from: open addressing in one array, so that a look-up reads one slot
// or a few neighbours, with no division and no chain to follow.
template <typename Value>
class WordTable {
 public:
  WordTable() = default;
  explicit WordTable(const std::vector<std::pair<std::string_view, Value>>& entries) {
    size_t capacity = 16;
    while (capacity < entries.size() * 2) capacity *= 2;
    slots_.resize(capacity);
    for (const auto& [word, value] : entries) {
      Slot& slot = slots_[Place(word)];
      if (slot.used) continue;  // the first of equal words stays
      slot = {word, value, true};
    }
  }

  // Returns the value of `word`, or nullptr.
  const Value* Find(std::string_view word) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Place(word)];
    return slot.used ? &slot.value : nullptr;
  }
  size_t count(std::string_view word) const { return Find(word) != nullptr ? 1 : 0; }

 private:
  struct Slot {
    std::string_view word;
    Value value{};
    bool used = false;
  };
  // Returns the slot that holds `word`, or the empty one where it would go.
  size_t Place(std::string_view word) const {
    const size_t mask = slots_.size() - 1;
    size_t s = WordHash()(word) & mask;
    while (slots_[s].used && slots_[s].word != word) s = (s + 1) & mask;
    return s;
  }

  std::vector<Slot> slots_;
};

// A set of words, viewing the literal they were split from.
using WordSet = WordTable<bool>;
// A map from word to word, viewing the literal they were split from.
using WordMap = WordTable<std::string_view>;

// Returns the words of `s` separated by ASCII white space, as views into it.
template <typename Char>
std::vector<std::basic_string_view<Char>> SplitAtBlanks(std::basic_string_view<Char> s) {
  const auto blank = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::vector<std::basic_string_view<Char>> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && blank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !blank(s[j])) ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// Returns the white-space separated words of `list`, as views into it.
std::vector<std::string_view> SplitWords(std::string_view list);

// Returns the words of `list` as a set.
WordSet MakeWordSet(std::string_view list);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_WORD_LIST_H_
