#include "nlp/word_list.h"

namespace zp::nlp {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

}  // namespace

std::vector<std::string_view> SplitWords(std::string_view list) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && IsBlank(list[i])) ++i;
    size_t j = i;
    while (j < list.size() && !IsBlank(list[j])) ++j;
    if (j > i) words.push_back(list.substr(i, j - i));
    i = j;
  }
  return words;
}

WordSet MakeWordSet(std::string_view list) {
  const std::vector<std::string_view> words = SplitWords(list);
  return WordSet(words.begin(), words.end());
}

}  // namespace zp::nlp
