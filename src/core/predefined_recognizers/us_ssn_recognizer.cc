/*
 * Accepts nine ASCII digits only when their area, group and serial parts avoid the reserved
 * values.
 */
#include "predefined_recognizers/us_ssn_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

bool IsIssuableSsn(std::string_view digits) {
  if (digits.size() != 9) return false;
  for (char c : digits) {
    if (internal::DigitValue(c) < 0) return false;
  }
  const std::string_view area = digits.substr(0, 3);
  // The area[0] == '9' test covers 900 to 999, so "912345678" fails.
  if (area == "000" || area == "666" || area[0] == '9') return false;
  return digits.substr(3, 2) != "00" && digits.substr(5) != "0000";
}

}  // namespace zp::analysis::predefined
