// The engine's Australian Medicare card number recognizer: ten digits (the
// first 2 to 6), compact or grouped 4-5-1, optionally with the one-digit
// individual reference number, under the card's check digit.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_AU_MEDICARE_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_AU_MEDICARE_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether the ten or eleven `digits` pass the Medicare check: the
// first eight weighted 1, 3, 7, 9, 1, 3, 7, 9 sum to S, and S mod 10 is the
// ninth. The tenth (issue number) and eleventh (reference) are not checked.
bool PassesMedicareChecksum(std::string_view digits);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_AU_MEDICARE_RECOGNIZER_H_
