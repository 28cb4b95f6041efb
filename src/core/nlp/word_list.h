// Word lists written in the source as one literal each: words separated by
// white space. Splitting them once at start-up keeps the lists easy to read and
// to review.
#ifndef ZP_CORE_NLP_WORD_LIST_H_
#define ZP_CORE_NLP_WORD_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// A set of words, viewing the literal they were split from.
using WordSet = std::unordered_set<std::string_view, WordHash>;
// A map from word to word, viewing the literal they were split from.
using WordMap = std::unordered_map<std::string_view, std::string_view, WordHash>;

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
