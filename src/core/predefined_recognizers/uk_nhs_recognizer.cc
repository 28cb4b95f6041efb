/*
 * Validates NHS numbers: ten ASCII digits, not all the same, whose tenth digit equals the mod-11
 * check of the first nine.
 */
#include "predefined_recognizers/uk_nhs_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesNhsChecksum(std::string_view digits) {
  if (digits.size() != 10 || internal::IsOneRepeatedDigit(digits)) return false;
  int sum = 0;
  for (int i = 0; i < 9; ++i) {
    const int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    sum += d * (10 - i);
  }
  // For 9434765919 the sum is 90+36+24+28+42+30+20+27+2 = 299, and 299 % 11 = 2, so check = 9, the
  // tenth digit.
  int check = 11 - sum % 11;
  if (check == 11) check = 0;
  return check != 10 && check == internal::DigitValue(digits[9]);
}

}  // namespace zp::analysis::predefined
