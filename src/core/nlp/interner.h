// Distinct strings of one text, each stored once and named by a small id, so
// that tokens, lemmas and keywords can be compared and kept as integers.
#ifndef ZP_CORE_NLP_INTERNER_H_
#define ZP_CORE_NLP_INTERNER_H_

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zp::nlp {

class Interner {
 public:
  Interner() { std::fill(std::begin(ascii_), std::end(ascii_), kEmpty); }

  // Returns the id of `s`, adding it when it is new. Ids count from 0 in the
  // order strings were first added.
  uint32_t Intern(std::u32string_view s);
  // Returns the id of `s`, or nullopt when it was never added.
  std::optional<uint32_t> Find(std::u32string_view s) const;
  // Returns the string of `id`; valid until the next Intern.
  std::u32string_view View(uint32_t id) const {
    return std::u32string_view(chars_).substr(starts_[id], starts_[id + 1] - starts_[id]);
  }
  size_t size() const { return starts_.size() - 1; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static uint64_t Hash(std::u32string_view s);
  // Returns the slot of `s`, whose hash is `hash`: the one holding it or the
  // empty one where it goes.
  size_t Slot(std::u32string_view s, uint64_t hash) const;
  void Grow();

  std::u32string chars_;           // every string, end to end
  std::vector<size_t> starts_{0};  // string i is chars_[starts_[i], starts_[i + 1])
  // Open addressing: the id and the high half of the string's hash, which
  // places it, so that probes and growth compare and move integers; kEmpty
  // ids are free. At most 2^32 slots.
  struct Entry {
    uint32_t id = kEmpty;
    uint32_t tag = 0;
  };
  std::vector<Entry> slots_;
  // The ids of one-character ASCII strings, most punctuation and spaces.
  uint32_t ascii_[128];
};

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_INTERNER_H_
