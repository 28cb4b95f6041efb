// The engine's US social-security-number recognizer: AAA-GG-SSSS with one
// separator, or nine bare digits (weak), without the numbers that the SSA
// never issues.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_US_SSN_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_US_SSN_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether the nine `digits` can be an issued SSN: the area (first
// three) is not 000, 666 or 900-999, the group (next two) not 00 and the
// serial (last four) not 0000.
bool IsIssuableSsn(std::string_view digits);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_US_SSN_RECOGNIZER_H_
