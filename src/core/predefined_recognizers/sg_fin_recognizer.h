// The engine's Singapore NRIC and FIN recognizer: a prefix letter (S, T, F,
// G or M), seven digits and a check letter.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_SG_FIN_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_SG_FIN_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns the check letter for the prefix `prefix` (upper case) and the seven
// `digits`: the digits weighted 2, 7, 6, 5, 4, 3, 2, plus 4 for T and G and 3
// for M, mod 11, pick a letter from the prefix's table. Returns 0 for an
// unknown prefix or malformed digits.
char SgCheckLetter(char prefix, std::string_view digits);

// Returns whether `matched` (case aside) is a prefix letter, seven digits and
// the check letter SgCheckLetter gives for them.
bool IsSgFin(std::u32string_view matched);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_SG_FIN_RECOGNIZER_H_
