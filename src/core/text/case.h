// Lower-casing of code points, as Python's `str.lower` does it for the
// scripts this system serves (Latin, Greek, Cyrillic).
#ifndef ZP_CORE_TEXT_CASE_H_
#define ZP_CORE_TEXT_CASE_H_

#include <string>
#include <string_view>

namespace zp::text {

// Returns the lower case of `c`, or `c` itself when it has none or lies
// outside the covered scripts. U+0130 maps to 'i' here; Lower() appends the
// combining dot that Python adds.
char32_t LowerCodePoint(char32_t c);

// Returns `s` lower-cased.
std::u32string Lower(std::u32string_view s);

}  // namespace zp::text

#endif  // ZP_CORE_TEXT_CASE_H_
