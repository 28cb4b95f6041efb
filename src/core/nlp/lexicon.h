// The English base words the lemmatizer knows: common nouns, verbs and the
// adjectives of the context word lists, in lower case. A suffix rule of the
// lemmatizer applies only when its result is one of these, so words of other
// languages and acronyms are never cut down.
#ifndef ZP_CORE_NLP_LEXICON_H_
#define ZP_CORE_NLP_LEXICON_H_

#include <string_view>

namespace zp::nlp {

// Returns whether `word` (ASCII lower case) is a known English base word.
bool IsKnownBaseWord(std::string_view word);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_LEXICON_H_
