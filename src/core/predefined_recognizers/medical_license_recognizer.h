// The engine's medical-licence recognizer: US DEA registration numbers (two
// letters and seven digits) whose check digit holds.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_MEDICAL_LICENSE_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_MEDICAL_LICENSE_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether the seven `digits` of a DEA number check: the sum of the
// first, third and fifth digits plus twice the sum of the second, fourth and
// sixth ends in the seventh digit.
bool PassesDeaChecksum(std::string_view digits);

// Returns whether `matched` is a DEA number: nine characters whose last seven
// are digits passing PassesDeaChecksum.
bool IsDeaNumber(std::u32string_view matched);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_MEDICAL_LICENSE_RECOGNIZER_H_
