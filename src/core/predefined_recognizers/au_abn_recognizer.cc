#include "predefined_recognizers/au_abn_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesAbnChecksum(std::string_view digits) {
  static constexpr int kWeights[11] = {10, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19};
  if (digits.size() != 11) return false;
  int sum = 0;
  for (size_t i = 0; i < 11; ++i) {
    int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    if (i == 0) d -= 1;
    sum += d * kWeights[i];
  }
  // A leading 0 would give a negative first term; no ABN starts with 0.
  return digits[0] != '0' && sum % 89 == 0;
}

}  // namespace zp::analysis::predefined
