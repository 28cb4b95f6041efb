// Expressions that count digits between word boundaries, such as `\b\d{13}\b`
// or `\b0\d{7}\b`: their matches are exactly the runs of word characters that
// are all digits, of one length, starting with the given ASCII digits. Found
// once per text, such runs serve every expression of this form by length.
#ifndef ZP_CORE_REGEX_DIGIT_RUN_H_
#define ZP_CORE_REGEX_DIGIT_RUN_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/span.h"

namespace zp::regex {

struct DigitRunShape {
  std::u32string prefix;  // ASCII digits the run starts with
  size_t length = 0;      // digits in the run, the prefix included

  // Returns whether the digit run `run` of `text` is a match.
  bool Fits(std::u32string_view text, const text::Span& run) const {
    return static_cast<size_t>(run.length()) == length &&
           text.substr(static_cast<size_t>(run.start), prefix.size()) == prefix;
  }
};

// Returns the shape of the Python pattern `pattern`, or nullopt when it is not
// one of the form `\b` ASCII digits `\d{N}\b` (N at least 1) or when `flags`
// could change what it reads (verbose, locale).
std::optional<DigitRunShape> DigitRunShapeOf(std::u32string_view pattern, uint32_t flags);

// The expression whose matches are the runs of word characters that are all
// digits: each a candidate for every shape above.
inline constexpr std::u32string_view kDigitRunExpression = U"(?<!\\w)\\d+(?!\\w)";

// Returns the matches of kDigitRunExpression in `text` under `flags` (only the
// ASCII flag matters), in order: the longest runs of `\d` with no `\w` on
// either side, found by one walk with the engine's own classes rather than by
// the expression. `text` holds no invalid code points (see
// text::ReplaceInvalidCodePoints).
std::vector<text::Span> FindDigitRuns(std::u32string_view text, uint32_t flags);

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_DIGIT_RUN_H_
