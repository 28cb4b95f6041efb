// The small expressions the phone recognizer shapes candidates with: PCRE2
// over code points, in the syntax libphonenumber writes its own expressions
// in, compiled once and shared by every thread.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_EXPRESSION_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_EXPRESSION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "regex/pcre2_handle.h"

namespace zp::analysis::predefined::phone {

class Expression {
 public:
  enum class Anchor { kNone, kStart, kWhole };

  // Compiles `pattern` (Unicode properties on, `.` stops at any line break).
  // Throws std::logic_error when it does not compile: the patterns are ours or
  // the library's, so that is a fault of the program.
  Expression(std::u32string_view pattern, Anchor anchor = Anchor::kNone);
  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // Finds the first match in `subject` at or after `offset`. Returns false
  // when there is none; otherwise sets [*start, *end) to the whole match and,
  // when asked, `*group_start` to the start of group `group` (`*end` when the
  // group took no part). `subject` must hold no surrogates.
  bool Find(std::u32string_view subject, size_t offset, int64_t* start, int64_t* end, int group = 0,
            int64_t* group_start = nullptr) const;

  // Returns whether the expression matches anywhere in `subject`.
  bool Contains(std::u32string_view subject) const;

  // Finds the first match in `subject` and sets `*out` to `subject` with that
  // match replaced by `rule`, in which `$N` stands for group N (empty when it
  // took no part) and every other character for itself. Returns false when
  // there is no match.
  bool Rewrite(std::u32string_view subject, std::u32string_view rule, std::u32string* out) const;

 private:
  // Returns true only when no match of an anchored expression can start at
  // `subject[0]`, a digit: candidates are digit strings, and most of them
  // cannot start a call prefix or a national prefix, so the match is spared.
  bool CannotStart(std::u32string_view subject, size_t offset) const {
    if (offset != 0 || subject.empty() || subject[0] < U'0' || subject[0] > U'9') return false;
    return ((starting_digits_ >> (subject[0] - U'0')) & 1) == 0;
  }

  regex::Pcre2Handle<pcre2_real_code_32> code_;
  uint16_t starting_digits_ = 0x3FF;  // bit d: a match may start with digit d
};

}  // namespace zp::analysis::predefined::phone

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_PHONE_RECOGNIZER_EXPRESSION_H_
