// The engine's Australian Tax File Number recognizer: nine digits, compact or
// grouped 3-3-3, under the TFN's mod-11 weights.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_AU_TFN_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_AU_TFN_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether the nine `digits` pass the TFN check: weighted 1, 4, 3, 7,
// 5, 8, 6, 9, 10 they sum to a multiple of 11. One digit repeated never
// passes.
bool PassesTfnChecksum(std::string_view digits);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_AU_TFN_RECOGNIZER_H_
