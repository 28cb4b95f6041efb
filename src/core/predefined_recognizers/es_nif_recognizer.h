// The engine's Spanish NIF recognizer: the DNI number of citizens (eight
// digits and a control letter) and the NIE of foreigners (X, Y or Z, seven
// digits and a control letter).
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_ES_NIF_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_ES_NIF_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns the control letter of the Spanish identity number `number` (up to
// eight digits): the letter of TRWAGMYFPDXBNJZSQVHLCKE at `number` mod 23.
char NifControlLetter(int number);

// Returns whether `matched` (hyphens and case aside) is a DNI, eight digits,
// or an NIE, X, Y or Z and seven digits, followed by its control letter.
bool IsNif(std::u32string_view matched);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_ES_NIF_RECOGNIZER_H_
