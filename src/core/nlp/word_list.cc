/*
 * Builds word sets from white-space separated literals; each entry views the literal, so the
 * literal must outlive the set.
 */
#include "nlp/word_list.h"

namespace zp::nlp {

std::vector<std::string_view> SplitWords(std::string_view list) { return SplitAtBlanks(list); }

WordSet MakeWordSet(std::string_view list) {
  std::vector<std::pair<std::string_view, bool>> entries;
  for (const std::string_view word : SplitWords(list)) entries.emplace_back(word, true);
  return WordSet(entries);
}

}  // namespace zp::nlp
