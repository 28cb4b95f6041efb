// Compiled regular expressions in Python's `re` dialect, matched by PCRE2 on
// UTF-32 text so that every offset is a code-point index.
//
// A `Regex` is immutable once compiled and may be shared by any number of
// threads. `Regex::Compile` keeps one compiled copy per (pattern, flags) for the
// life of the process, so nothing is compiled twice.
#ifndef ZP_CORE_REGEX_REGEX_H_
#define ZP_CORE_REGEX_REGEX_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "regex/pcre2_handle.h"
#include "text/span.h"

namespace zp::regex {

// Raised when a pattern does not compile; derives from std::invalid_argument
// so that callers see a value error.
class RegexError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Raised when matching fails for a reason other than "no match" (resource
// limits), so that a failure is never mistaken for an absence of findings.
class MatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Regex {
 public:
  // Returns the compiled form of the Python pattern `pattern` under the Python
  // `re` flags `flags` (see python_flags.h). Throws RegexError.
  static std::shared_ptr<const Regex> Compile(std::u32string_view pattern, uint32_t flags);

  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Whether ForEachMatch checks the code points of its subject first. The
  // check reads the whole text, once per expression: a caller that holds
  // text known to be valid (a Subject's) skips it.
  enum class Check { kCodePoints, kNone };

  // Calls `on_match(span)` for every match of `finditer` over `subject`, left
  // to right and without overlap, from `start` on (the text before it still
  // counts for look-behind). `on_match` returns void, or false to stop.
  // `subject` must hold no surrogates; with Check::kCodePoints one is
  // reported as MatchError.
  template <typename F>
  void ForEachMatch(std::u32string_view subject, F&& on_match, size_t start = 0,
                    Check check = Check::kCodePoints) const;

  // Returns every match of `subject`, as ForEachMatch finds them.
  std::vector<text::Span> FindAll(std::u32string_view subject) const;

  // Returns the match anchored at `offset`, if there is one. `subject` must
  // hold no surrogates: it is not checked again, which keeps the cost
  // independent of how much text follows `offset`.
  std::optional<text::Span> MatchAt(std::u32string_view subject, size_t offset) const;

  // Returns the first match at or after `offset`, if there is one, the first
  // that ForEachMatch from `offset` would report. `subject` must hold no
  // surrogates and is not checked again, as for MatchAt: a caller that looks
  // again from many places pays only for the text each search reads.
  std::optional<text::Span> SearchFrom(std::u32string_view subject, size_t offset) const;

  const std::u32string& pattern() const { return pattern_; }
  uint32_t flags() const { return flags_; }

 private:
  Regex(std::u32string pattern, uint32_t flags);

  // Finds the next match at or after `offset`; `not_empty_at_start` refuses an
  // empty match at `offset` itself. Returns false when there is none.
  bool Next(std::u32string_view subject, size_t offset, bool not_empty_at_start, bool check_utf,
            pcre2_real_match_data_32* match_data, text::Span* found) const;
  Pcre2Handle<pcre2_real_match_data_32> NewMatchData() const;

  std::u32string pattern_;
  uint32_t flags_;
  Pcre2Handle<pcre2_real_code_32> code_;
};

template <typename F>
void Regex::ForEachMatch(std::u32string_view subject, F&& on_match, size_t start,
                         Check check) const {
  const Pcre2Handle<pcre2_real_match_data_32> match_data = NewMatchData();
  size_t offset = start;
  bool not_empty = false;
  bool check_utf = check == Check::kCodePoints;
  text::Span found;
  while (offset <= subject.size()) {
    // After an empty match the next one may start at the same place only if
    // it is not empty, as in `re`; the search goes on past it either way.
    if (!Next(subject, offset, not_empty, check_utf, match_data.get(), &found)) break;
    check_utf = false;
    if constexpr (std::is_same_v<decltype(on_match(found)), bool>) {
      if (!on_match(found)) break;
    } else {
      on_match(found);
    }
    offset = static_cast<size_t>(found.end);
    not_empty = found.start == found.end;
  }
}

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_REGEX_H_
