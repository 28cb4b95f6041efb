#include "predefined_recognizers/au_tfn_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

// Validates Tax File Number digits by weights summing to a multiple of 11.
bool PassesTfnChecksum(std::string_view digits) {
  static constexpr int kWeights[9] = {1, 4, 3, 7, 5, 8, 6, 9, 10};
  if (digits.size() != 9 || internal::IsOneRepeatedDigit(digits)) return false;
  int sum = 0;
  for (size_t i = 0; i < 9; ++i) {
    const int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    sum += d * kWeights[i];
  }
  // Example: 123456782 gives 1+8+9+28+25+48+42+72+20 = 253 = 23 × 11, so it passes.
  return sum % 11 == 0;
}

}  // namespace zp::analysis::predefined
