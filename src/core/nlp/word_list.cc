#include "nlp/word_list.h"

namespace zp::nlp {

std::vector<std::string_view> SplitWords(std::string_view list) { return SplitAtBlanks(list); }

WordSet MakeWordSet(std::string_view list) {
  const std::vector<std::string_view> words = SplitWords(list);
  return WordSet(words.begin(), words.end());
}

}  // namespace zp::nlp
