/*
 * Validates Spanish DNI and NIE codes by recomputing the control letter from the number.
 */
#include "predefined_recognizers/es_nif_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

char NifControlLetter(int number) {
  static constexpr std::string_view kLetters = "TRWAGMYFPDXBNJZSQVHLCKE";
  return number < 0 ? 0 : kLetters[static_cast<size_t>(number % 23)];
}

bool IsNif(std::u32string_view matched) {
  const std::string code = internal::AsciiAlnumUpper(matched);
  if (code.size() != 9) return false;
  int number = 0;
  // An NIE's X, Y or Z stands for a leading 0, 1 or 2, so Y1234567 reads as 11234567 and both
  // forms yield an eight-digit number.
  const size_t first = code[0] == 'X' || code[0] == 'Y' || code[0] == 'Z' ? 1 : 0;
  if (first) number = code[0] - 'X';
  for (size_t i = first; i < 8; ++i) {
    const int d = internal::DigitValue(code[i]);
    if (d < 0) return false;
    number = number * 10 + d;
  }
  return NifControlLetter(number) == code[8];
}

}  // namespace zp::analysis::predefined
