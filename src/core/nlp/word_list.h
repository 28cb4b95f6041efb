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

// Returns the white-space separated words of `list`, as views into it.
std::vector<std::string_view> SplitWords(std::string_view list);

// Returns the words of `list` as a set.
WordSet MakeWordSet(std::string_view list);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_WORD_LIST_H_
