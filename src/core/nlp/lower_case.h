// Lower-casing and case folding that agree with Python 3.11 over the whole
// code-point range. `ToLower` is `str.lower` (full mapping, final sigma);
// `FoldCase` is what a character is compared as under `re.IGNORECASE`. The
// case data come from ICU; code points that ICU knows but Python's tables
// (Unicode 14) do not are treated as Python treats them: uncased.
#ifndef ZP_CORE_NLP_LOWER_CASE_H_
#define ZP_CORE_NLP_LOWER_CASE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zp::nlp {

// Appends `str.lower` of `text` to `out`. The result may be longer than
// `text` (U+0130 becomes "i" and a combining dot): callers that need offsets
// keep those of `text`.
void AppendLower(std::u32string_view text, std::u32string& out);

// Returns `str.lower` of `text`.
std::u32string ToLower(std::u32string_view text);

// Returns the code point that `c` is compared as when letter case is ignored:
// two code points match under Python's `re.IGNORECASE` exactly when their
// folds are equal. One code point for one, so offsets never move.
char32_t FoldCase(char32_t c);

// Writes the ASCII lower-case form of `word` into `buffer` (of `capacity`
// bytes) and returns a view of it, the typographic apostrophe U+2019 written as
// "'". Returns nullopt when `word` is longer than `capacity` or holds a code
// point outside ASCII other than U+2019: such a word is in no English word list.
std::optional<std::string_view> LowerAsciiWord(std::u32string_view word, char* buffer,
                                               size_t capacity);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_LOWER_CASE_H_
