// The English lemmatizer of the language pipeline. It knows a table of
// irregular forms ("children" -> "child", "went" -> "go", "was" -> "be") and
// a few regular suffix rules (plural -s, -es, -ies; verb forms -s, -ed, -ing,
// with a final "e" restored and a doubled consonant undone), but it never
// stems a word it does not know: a rule applies only when its result is a
// known English base word (see lexicon.h). Words of other languages, acronyms,
// numbers and addresses therefore keep their text unchanged.
#ifndef ZP_CORE_NLP_LEMMATIZER_H_
#define ZP_CORE_NLP_LEMMATIZER_H_

#include <string>
#include <string_view>

namespace zp::nlp {

// Returns the lemma of the word `word`. When an irregular form or a suffix rule
// applies, the lemma is the base word in lower case; otherwise it is `word`
// exactly as written (case kept).
std::u32string Lemmatize(std::u32string_view word);

// The same lemma without allocating for words that keep their text: returns
// `word` itself, or a view of `buffer`, which holds a base word.
std::u32string_view Lemmatize(std::u32string_view word, std::u32string& buffer);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_LEMMATIZER_H_
