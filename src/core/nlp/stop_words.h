// The English stop words of the language pipeline: function words (articles,
// pronouns, prepositions, conjunctions, auxiliary and modal verbs, common
// adverbs and their contractions) that carry no context of their own. No word
// that names a kind of personal data ("id", "number", "card", "valid", "thru")
// is among them.
#ifndef ZP_CORE_NLP_STOP_WORDS_H_
#define ZP_CORE_NLP_STOP_WORDS_H_

#include <string_view>

namespace zp::nlp {

// Returns whether `word` is a stop word, ignoring case; the typographic
// apostrophe counts as "'" ("Don’t" is a stop word).
bool IsStopWord(std::u32string_view word);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_STOP_WORDS_H_
