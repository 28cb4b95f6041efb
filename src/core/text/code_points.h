// Conversions between UTF-8 (the encoding of every literal in the core) and
// UTF-32 code points (what the matcher works on), and the clean-up of texts
// that arrive with lone surrogates.
#ifndef ZP_CORE_TEXT_CODE_POINTS_H_
#define ZP_CORE_TEXT_CODE_POINTS_H_

#include <string>
#include <string_view>

namespace zp::text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// What FromUtf8 makes of an encoded surrogate.
enum class EncodedSurrogate {
  kReplace,  // U+FFFD: what the matcher sees
  kKeep,     // the surrogate: a name handed back to the caller as it came
};

// Returns the code points of UTF-8 `utf8`. Malformed sequences become U+FFFD,
// one per offending byte; an encoded surrogate (three bytes, as a lone
// surrogate of a Python string is written) becomes one code point, as
// `surrogate` says.
std::u32string FromUtf8(std::string_view utf8,
                        EncodedSurrogate surrogate = EncodedSurrogate::kReplace);

// Returns `text` encoded as UTF-8. Surrogates and values beyond U+10FFFF are
// written as U+FFFD.
std::string ToUtf8(std::u32string_view text);

// Returns `utf8` with every encoded surrogate and malformed sequence written as
// U+FFFD: a caller's value made fit for an error message, which must be valid
// UTF-8 to reach Python.
std::string ToValidUtf8(std::string_view utf8);

// Returns whether `c` is a UTF-16 surrogate code point.
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Replaces every surrogate or out-of-range value of `text` by U+FFFD in place,
// so that the matcher sees valid UTF-32. Offsets do not move.
void ReplaceInvalidCodePoints(std::u32string& text);

}  // namespace zp::text

#endif  // ZP_CORE_TEXT_CODE_POINTS_H_
