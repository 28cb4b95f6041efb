#include "predefined_recognizers/it_fiscal_code_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

char ItFiscalCodeControl(std::string_view code) {
  // Values of a digit or letter at an odd place; 0-9 share those of A-J.
  static constexpr int kOddValues[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                         20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  if (code.size() < 15) return 0;
  int sum = 0;
  for (size_t i = 0; i < 15; ++i) {
    const char c = code[i];
    int index;
    if (c >= '0' && c <= '9') {
      index = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
      index = c - 'A';
    } else {
      return 0;
    }
    // Places count from one, so index 0 is an odd place.
    sum += i % 2 == 0 ? kOddValues[index] : index;
  }
  return static_cast<char>('A' + sum % 26);
}

bool IsItFiscalCode(std::u32string_view matched) {
  const std::string code = internal::AsciiAlnumUpper(matched);
  if (code.size() != 16) return false;
  return ItFiscalCodeControl(code) == code[15];
}

}  // namespace zp::analysis::predefined
