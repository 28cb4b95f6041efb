/*
 * Checks Singapore NRIC and FIN codes. IsSgFin reduces a match to upper-case ASCII letters and
 * digits, then compares its ninth character with the letter SgCheckLetter derives from the prefix
 * and the seven digits between.
 */
#include "predefined_recognizers/sg_fin_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {

char SgCheckLetter(char prefix, std::string_view digits) {
  static constexpr int kWeights[7] = {2, 7, 6, 5, 4, 3, 2};
  // Letters by remainder 0 to 10.
  std::string_view letters;
  int offset = 0;
  switch (prefix) {
    case 'S':
      letters = "JZIHGFEDCBA";
      break;
    case 'T':
      letters = "JZIHGFEDCBA";
      offset = 4;
      break;
    case 'F':
      letters = "XWUTRQPNMLK";
      break;
    case 'G':
      letters = "XWUTRQPNMLK";
      offset = 4;
      break;
    case 'M':
      letters = "XWUTRQPNJLK";
      offset = 3;
      break;
    default:
      return 0;
  }
  if (digits.size() != 7) return 0;
  // Starting from the prefix's offset lets S and T, with the same digits, pick different letters
  // from one table.
  int sum = offset;
  for (size_t i = 0; i < 7; ++i) {
    const int d = internal::DigitValue(digits[i]);
    if (d < 0) return 0;
    sum += d * kWeights[i];
  }
  // sum is never negative, so sum % 11 is 0 to 10, one index into the eleven letters. For S with
  // 1234567: 2+14+18+20+20+18+14 = 106, and 106 % 11 = 7.
  return letters[static_cast<size_t>(sum % 11)];
}

bool IsSgFin(std::u32string_view matched) {
  const std::string code = internal::AsciiAlnumUpper(matched);
  if (code.size() != 9) return false;
  // The 0 returned for a bad prefix or bad digits never equals code[8], which only ever holds a
  // letter or digit, so such codes fail.
  return SgCheckLetter(code[0], std::string_view(code).substr(1, 7)) == code[8];
}

}  // namespace zp::analysis::predefined
