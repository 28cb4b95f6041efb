// The engine's NHS number recognizer: the ten-digit numbers of the health
// services of England, Wales and the Isle of Man, under their mod-11 check.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_UK_NHS_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_UK_NHS_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether the ten `digits` pass the NHS check: the first nine,
// weighted 10 down to 2, sum to S, and 11 - S mod 11 (11 read as 0; 10 never
// valid) is the tenth. One digit repeated never passes.
bool PassesNhsChecksum(std::string_view digits);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_UK_NHS_RECOGNIZER_H_
