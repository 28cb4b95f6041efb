// The engine's Italian fiscal code recognizer: the sixteen characters of the
// codice fiscale of a person (surname, name, birth date and place), including
// the forms where digits are replaced by letters, under its control character.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_IT_FISCAL_CODE_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_IT_FISCAL_CODE_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns the control character of the first fifteen characters of the
// upper-case `code`: characters at odd places (first, third, ...) and at even
// places are given values from two tables, and their sum mod 26 picks a letter
// A to Z. Returns 0 when a character is not an ASCII letter or digit.
char ItFiscalCodeControl(std::string_view code);

// Returns whether `matched` (case aside) has sixteen letters and digits whose
// last is the control character of the first fifteen.
bool IsItFiscalCode(std::u32string_view matched);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_IT_FISCAL_CODE_RECOGNIZER_H_
