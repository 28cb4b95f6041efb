/*
 * Checks US DEA numbers by recomputing their check digit.
 */
#include "predefined_recognizers/medical_license_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesDeaChecksum(std::string_view digits) {
  if (digits.size() != 7) return false;
  int d[7];
  for (int i = 0; i < 7; ++i) {
    d[i] = internal::DigitValue(digits[i]);
    if (d[i] < 0) return false;
  }
  // For the digits 1234563, 1+3+5 plus 2*(2+4+6) is 33, which ends in 3, so they pass.
  const int sum = d[0] + d[2] + d[4] + 2 * (d[1] + d[3] + d[5]);
  return sum % 10 == d[6];
}

bool IsDeaNumber(std::u32string_view matched) {
  if (matched.size() != 9) return false;
  return PassesDeaChecksum(internal::AsciiDigits(matched.substr(2)));
}

}  // namespace zp::analysis::predefined
