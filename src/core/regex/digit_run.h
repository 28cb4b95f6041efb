// Expressions that count digits between word boundaries, such as `\b\d{13}\b`,
// `\b0\d{7}\b` or `\b[0-9]{8,17}\b`: their matches are exactly the runs of word
// characters that are all digits (all ASCII digits, for `[0-9]`), of a length
// in a range, starting with the given ASCII digits. Found once per text, such
// runs serve every expression of this form by length.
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
  size_t least = 0;       // digits in the run, the prefix included
  size_t most = 0;
  bool ascii_only = false;  // `[0-9]`: no other digit may take part

  // Returns whether the digit run `run` of `text` is a match.
  bool Fits(std::u32string_view text, const text::Span& run) const {
    const size_t length = static_cast<size_t>(run.length());
    if (length < least || length > most) return false;
    const std::u32string_view digits = text.substr(static_cast<size_t>(run.start), length);
    if (!digits.starts_with(prefix)) return false;
    if (ascii_only) {
      for (const char32_t c : digits) {
        if (c < U'0' || c > U'9') return false;
      }
    }
    return true;
  }
};

// Returns the shape of the Python pattern `pattern`, or nullopt when it is not
// one of the form `\b`, ASCII digits, `\d` or `[0-9]` counted as `{N}` or
// `{M,N}` (1 <= M <= N), then `\b`, or when `flags` could change what it reads
// (verbose, locale).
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
