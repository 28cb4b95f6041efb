// Character classes of the language pipeline: white space exactly as Python's
// `str.isspace` has it, line breaks as `str.splitlines` has them, and a split of
// every other code point into word characters (letters, digits, marks and
// scripts without case) and punctuation (punctuation, symbols, controls and
// format characters). The punctuation side outside ASCII is a table of the
// Unicode blocks and ranges that hold punctuation and symbols; a code point not
// in it counts as a word character.
#ifndef ZP_CORE_NLP_CHAR_CLASS_H_
#define ZP_CORE_NLP_CHAR_CLASS_H_

#include <array>
#include <cstdint>

#include "text/char_tests.h"

namespace zp::nlp {

enum class CharClass : uint8_t {
  kSpace,  // white space: separates tokens
  kWord,   // part of a word, a number or an address
  kPunct,  // punctuation or symbol: a token of its own unless joined
};

namespace internal {

// The class of every ASCII code point, built at compile time.
constexpr std::array<CharClass, 128> MakeAsciiClasses() {
  std::array<CharClass, 128> classes{};
  for (int c = 0; c < 128; ++c) {
    classes[c] = text::IsSpace(c)           ? CharClass::kSpace
                 : text::IsAsciiWordChar(c) ? CharClass::kWord
                                            : CharClass::kPunct;
  }
  return classes;
}

inline constexpr std::array<CharClass, 128> kAsciiClasses = MakeAsciiClasses();

// Returns the class of `c`, which is not ASCII.
CharClass ClassifyNonAscii(char32_t c);

}  // namespace internal

// Returns the class of `c`.
inline CharClass Classify(char32_t c) {
  return c < 128 ? internal::kAsciiClasses[c] : internal::ClassifyNonAscii(c);
}

// White space of the pipeline is Python's `str.isspace`.
using text::IsSpace;

// Returns whether `c` ends a line for Python's `str.splitlines`.
bool IsLineBreak(char32_t c);

// Returns whether `c` belongs to words.
inline bool IsWordChar(char32_t c) { return Classify(c) == CharClass::kWord; }

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_CHAR_CLASS_H_
