// Distinct strings of one text, each stored once and named by a small id, so
// that tokens, lemmas and keywords can be compared and kept as integers.
#ifndef ZP_CORE_NLP_INTERNER_H_
#define ZP_CORE_NLP_INTERNER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zp::nlp {

class Interner {
 public:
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
  size_t Slot(std::u32string_view s) const;
  void Grow();

  std::u32string chars_;             // every string, end to end
  std::vector<size_t> starts_{0};    // string i is chars_[starts_[i], starts_[i + 1])
  std::vector<uint32_t> slots_;      // open addressing; kEmpty or an id
};

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_INTERNER_H_
