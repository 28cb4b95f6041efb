// Lower-casing for keywords and for word-list look-ups. Keywords follow
// Python's `str.lower` for the scripts the pipeline meets in practice (ASCII,
// Latin-1, Latin Extended-A, unaccented Greek and basic Cyrillic capitals, and the dotted
// capital I, which becomes "i" and a combining dot as in Python); other code
// points are kept as they are.
#ifndef ZP_CORE_NLP_LOWER_CASE_H_
#define ZP_CORE_NLP_LOWER_CASE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zp::nlp {

// Appends the lower-case form of `text` to `out`.
void AppendLower(std::u32string_view text, std::u32string& out);

// Returns the lower-case form of `text`.
std::u32string ToLower(std::u32string_view text);

// Writes the ASCII lower-case form of `word` into `buffer` (of `capacity`
// bytes) and returns a view of it, the typographic apostrophe U+2019 written as
// "'". Returns nullopt when `word` is longer than `capacity` or holds a code
// point outside ASCII other than U+2019: such a word is in no English word list.
std::optional<std::string_view> LowerAsciiWord(std::u32string_view word, char* buffer,
                                               size_t capacity);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_LOWER_CASE_H_
