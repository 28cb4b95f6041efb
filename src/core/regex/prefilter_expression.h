// A widened form of a compiled expression for the multi-pattern scanner: it
// matches at least every span the expression matches, so a text where the
// widened form finds nothing cannot hold a match. Everything whose meaning
// depends on Unicode tables (`\w`, `\d`, `\b`, case folding beyond ASCII) is
// widened to plain code-point ranges, so the scanner's own tables never decide
// a result; assertions are dropped. Case is widened by hand, so the form is
// compiled case-sensitively.
#ifndef ZP_CORE_REGEX_PREFILTER_EXPRESSION_H_
#define ZP_CORE_REGEX_PREFILTER_EXPRESSION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zp::regex {

// Returns the widened form, in UTF-8, of `translated` (a pattern already in
// PCRE2 syntax, as TranslatePythonPattern gives it) under the Python flags
// `flags`, or nullopt when the pattern holds a construct that is not widened
// here (back-references, atomic groups, verbose mode, ...). The caller must
// then always run the expression itself.
std::optional<std::string> PrefilterExpression(std::u32string_view translated, uint32_t flags);

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_PREFILTER_EXPRESSION_H_
