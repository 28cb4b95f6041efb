// The engine's Australian Business Number recognizer: eleven digits, compact
// or grouped 2-3-3-3, under the ABN's mod-89 check.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_AU_ABN_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_AU_ABN_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether the eleven `digits` pass the ABN check: with 1 taken from
// the first digit, the digits weighted 10, 1, 3, 5, ..., 19 sum to a multiple of
// 89.
bool PassesAbnChecksum(std::string_view digits);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_AU_ABN_RECOGNIZER_H_
