// The engine's Italian VAT number recognizer: the eleven digits of a partita
// IVA, optionally after "IT", under its check digit.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_IT_VAT_CODE_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_IT_VAT_CODE_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether the eleven `digits` pass the partita IVA check: digits at
// odd places are added, digits at even places are doubled (minus 9 above 9)
// and added, and the total is a multiple of 10. All zeros never passes.
bool PassesItVatChecksum(std::string_view digits);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_IT_VAT_CODE_RECOGNIZER_H_
