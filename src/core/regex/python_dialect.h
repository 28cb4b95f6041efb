// Translation of a pattern written for Python's `re` into the PCRE2 syntax that
// matches the same spans. PCRE2 with UTF and UCP already agrees with `re` on
// almost everything; this closes the remaining gaps:
//   - `\s` of `re` is `str.isspace`: it includes U+001C..U+001F and excludes
//     U+180E, unlike PCRE2's.
//   - case-insensitive `re` pairs the dotless and dotted I (U+0131, U+0130)
//     with `i` and `I`; PCRE2's case folding does not.
//   - `\uXXXX`, `\UXXXXXXXX`, `\Z` and `{,n}` are spelled differently.
#ifndef ZP_CORE_REGEX_PYTHON_DIALECT_H_
#define ZP_CORE_REGEX_PYTHON_DIALECT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zp::regex {

// Returns the PCRE2 form of `pattern` under the Python flags `flags`.
// Throws std::invalid_argument for constructs that cannot be translated
// faithfully (such as `\S` inside a character class).
std::u32string TranslatePythonPattern(std::u32string_view pattern, uint32_t flags);

// Returns `literal` escaped so that it matches itself as a Python pattern,
// like `re.escape`.
std::u32string EscapeLiteral(std::u32string_view literal);

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_PYTHON_DIALECT_H_
