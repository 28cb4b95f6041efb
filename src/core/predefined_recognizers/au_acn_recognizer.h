// The engine's Australian Company Number recognizer: nine digits, compact or
// grouped 3-3-3, under the ACN's check digit.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_AU_ACN_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_AU_ACN_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether the nine `digits` pass the ACN check: the first eight
// weighted 8 down to 1 sum to S, and (10 - S mod 10) mod 10 is the ninth.
// One digit repeated never passes.
bool PassesAcnChecksum(std::string_view digits);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_AU_ACN_RECOGNIZER_H_
