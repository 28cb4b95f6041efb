/*
 * Builds the form of context words that gets compared. Each word is lower-cased once, and its
 * UTF-8 copy, white-space parts, masks and hash all come from that lowered copy. So every field at
 * position i describes the same word. The UTF-8 overload only decodes and delegates.
 */
#include "nlp/context_words.h"

#include <algorithm>

#include "nlp/lower_case.h"
#include "nlp/word_list.h"
#include "text/code_points.h"

namespace zp::nlp {

PreparedContext PrepareContext(const std::vector<std::u32string>& words) {
  PreparedContext p;
  p.words.reserve(words.size());
  for (const auto& w : words) {
    p.words.push_back(ToLower(w));
    p.utf8.push_back(text::ToUtf8(p.words.back()));
    std::vector<std::u32string> parts;
    for (auto part : SplitAtBlanks(std::u32string_view(p.words.back()))) {
      parts.emplace_back(part);
    }
    p.parts.push_back(std::move(parts));
    uint64_t mask = 0;
    for (const auto& part : p.parts.back()) mask |= CharMask(part);
    p.masks.push_back(mask);
    uint64_t pairs = 0;
    for (const auto& part : p.parts.back()) pairs |= PairMask(part);
    p.pair_masks.push_back(pairs);
    TextHash hash;
    hash.Add(p.words.back());
    // The position is read after the push, so it is the index this word just took in `words` and
    // every parallel vector.
    const uint32_t position = static_cast<uint32_t>(p.words.size() - 1);
    p.by_hash.emplace_back(hash.value(), position);
    // Only the first empty word is kept. Later empty words, and duplicates in general, still get
    // their own entries everywhere else.
    if (p.first_empty < 0 && p.words.back().empty()) p.first_empty = static_cast<int>(position);
  }
  // Pairs sort by hash and then by position. Equal hashes end up next to each other, with the
  // earliest position first.
  std::sort(p.by_hash.begin(), p.by_hash.end());
  return p;
}

PreparedContext PrepareContext(const std::vector<std::string>& utf8_words) {
  std::vector<std::u32string> words;
  words.reserve(utf8_words.size());
  for (const auto& w : utf8_words) words.push_back(text::FromUtf8(w));
  return PrepareContext(words);
}

}  // namespace zp::nlp
