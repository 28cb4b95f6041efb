// Membership of code points in the engine's own `\w` and `\d`, and the code
// points a literal matches without regard to case, read from the compiled
// expressions themselves so that a hand-written scan agrees with matching.
#ifndef ZP_CORE_REGEX_CHAR_SETS_H_
#define ZP_CORE_REGEX_CHAR_SETS_H_

#include <cstdint>
#include <string>

#include "text/char_tests.h"

namespace zp::regex {

namespace internal {
// IsWordChar and IsDigitChar beyond ASCII.
bool IsWordCharBeyondAscii(char32_t c, uint32_t flags);
bool IsDigitCharBeyondAscii(char32_t c, uint32_t flags);
}  // namespace internal

// Returns whether `c` is matched by `\w` under Python flags `flags` (only the
// ASCII flag matters). Surrogates are not word characters. Inline for ASCII,
// which scans that read every code point mostly meet.
inline bool IsWordChar(char32_t c, uint32_t flags) {
  return c < 0x80 ? text::IsAsciiWordChar(c) : internal::IsWordCharBeyondAscii(c, flags);
}

// Returns whether `c` is matched by `\d` under Python flags `flags`.
inline bool IsDigitChar(char32_t c, uint32_t flags) {
  return c < 0x80 ? text::IsAsciiDigit(c) : internal::IsDigitCharBeyondAscii(c, flags);
}

// Returns every code point that the single literal `c` matches under `flags`,
// in ascending order; `c` itself is always among them. Only the case and
// ASCII flags matter. Computed once per (code point, flags) and process.
const std::u32string& LiteralMatches(char32_t c, uint32_t flags);

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_CHAR_SETS_H_
