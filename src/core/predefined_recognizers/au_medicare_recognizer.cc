/*
 * Validates Australian Medicare card digits by a weighted check digit and the range of the first
 * digit.
 */
#include "predefined_recognizers/au_medicare_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesMedicareChecksum(std::string_view digits) {
  static constexpr int kWeights[8] = {1, 3, 7, 9, 1, 3, 7, 9};
  if (digits.size() != 10 && digits.size() != 11) return false;
  int sum = 0;
  // Every digit is checked to be a digit, so a bad tenth or eleventh also fails, but only the
  // first eight enter the sum.
  for (size_t i = 0; i < digits.size(); ++i) {
    const int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    if (i < 8) sum += d * kWeights[i];
  }
  const int first = internal::DigitValue(digits[0]);
  return first >= 2 && first <= 6 && sum % 10 == internal::DigitValue(digits[8]);
}

}  // namespace zp::analysis::predefined
