#include "predefined_recognizers/it_vat_code_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesItVatChecksum(std::string_view digits) {
  if (digits.size() != 11 || digits == "00000000000") return false;
  int sum = 0;
  for (size_t i = 0; i < 11; ++i) {
    int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    // Places count from one, so index 1 is the first even place.
    if (i % 2 == 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum % 10 == 0;
}

}  // namespace zp::analysis::predefined
