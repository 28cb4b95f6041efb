// A recognizer's context words in the form the context enhancer compares:
// lower-cased, split at white space, with a mask of the characters they hold.
// Made once, when the words are set, and only read afterwards.
#ifndef ZP_CORE_NLP_CONTEXT_WORDS_H_
#define ZP_CORE_NLP_CONTEXT_WORDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zp::nlp {

struct PreparedContext {
  std::vector<std::u32string> words;               // lower-cased, in the given order
  std::vector<std::string> utf8;                   // the same, in UTF-8
  std::vector<std::vector<std::u32string>> parts;  // each word split at white space
  std::vector<uint64_t> masks;                     // CharMask of all parts of a word
  std::vector<uint64_t> pair_masks;                // PairMask of all parts of a word
  // (hash, word position) of every word, ordered: the words a text of a given
  // hash may equal, found without a look at the others.
  std::vector<std::pair<uint64_t, uint32_t>> by_hash;
  // The position of the first empty word, or -1.
  int first_empty = -1;
};

// Returns `words` prepared for comparison.
PreparedContext PrepareContext(const std::vector<std::u32string>& words);
PreparedContext PrepareContext(const std::vector<std::string>& utf8_words);

// Which characters `s` holds, folded into 64 bits: a string holds another only
// if its mask covers the other's, which rules most pairs out before a search.
inline uint64_t CharMask(std::u32string_view s) {
  uint64_t mask = 0;
  for (char32_t c : s) mask |= uint64_t{1} << (c % 64);
  return mask;
}

// Which pairs of adjacent characters `s` holds, folded into 64 bits: a text
// that holds `s` holds every pair of it, which rules out most texts that hold
// its characters in another order.
inline uint64_t PairMask(std::u32string_view s) {
  uint64_t mask = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const uint64_t pair = (static_cast<uint64_t>(s[i - 1]) << 21) | s[i];
    mask |= uint64_t{1} << ((pair * 0x9E3779B97F4A7C15ull) >> 58);
  }
  return mask;
}

// A polynomial hash over code points: equal texts have equal hashes, so most
// unequal pairs are told apart without comparing them, and the hash of two
// texts end to end is made from theirs (Join), not from their characters.
class TextHash {
 public:
  void Add(std::u32string_view s) {
    for (char32_t c : s) Add(c);
  }
  void Add(char32_t c) {
    h_ = h_ * kBase + static_cast<uint64_t>(c) + 1;
    power_ *= kBase;
  }
  // Appends a text whose hash is `other`.
  void Join(const TextHash& other) {
    h_ = h_ * other.power_ + other.h_;
    power_ *= other.power_;
  }
  uint64_t value() const { return h_; }

 private:
  static constexpr uint64_t kBase = 0x100000001B3ull;
  uint64_t h_ = 0;
  uint64_t power_ = 1;  // kBase to the number of characters added
};

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_CONTEXT_WORDS_H_
