/*
 * Checks the Australian Company Number check digit over nine ASCII digits.
 */
#include "predefined_recognizers/au_acn_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesAcnChecksum(std::string_view digits) {
  if (digits.size() != 9 || internal::IsOneRepeatedDigit(digits)) return false;
  int sum = 0;
  for (size_t i = 0; i < 8; ++i) {
    const int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    sum += d * static_cast<int>(8 - i);
  }
  // Example: 000000019 sums to 1, and (10 - 1) mod 10 = 9 matches the ninth digit; the outer mod
  // turns a sum ending in 0 into 0.
  return (10 - sum % 10) % 10 == internal::DigitValue(digits[8]);
}

}  // namespace zp::analysis::predefined
