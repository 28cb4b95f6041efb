/*
 * Recognizes Spanish NIF and NIE codes: two medium patterns (score 0.5) find eight digits, or an
 * X, Y or Z and seven digits, each followed by a letter. ValidateResult reads the code as an
 * eight-digit number and either raises the match to 1.0 or drops it by whether its last character
 * is that number's control letter from NifControlLetter.
 */
#include "analysis/predefined/es_nif_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

char NifControlLetter(int number) {
  static constexpr std::string_view kLetters = "TRWAGMYFPDXBNJZSQVHLCKE";
  // The number's remainder mod 23 indexes the table; a negative number yields 0, which matches no
  // letter of a code.
  return number < 0 ? 0 : kLetters[static_cast<size_t>(number % 23)];
}

EsNifRecognizer::EsNifRecognizer(EsNifOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> EsNifRecognizer::DefaultPatterns() {
  return {
      std::make_shared<Pattern>("NIF (medium)", "\\b[0-9]{8}-?[a-z]\\b", 0.5),
      std::make_shared<Pattern>("NIE (medium)", "\\b[xyz]-?[0-9]{7}-?[a-z]\\b", 0.5),
  };
}

std::vector<std::string> EsNifRecognizer::DefaultContext() {
  return {"nif", "dni", "nie", "documento", "identidad", "fiscal", "identification"};
}

std::optional<bool> EsNifRecognizer::ValidateResult(std::u32string_view matched) const {
  const std::string code = internal::AsciiAlnumUpper(matched);
  // Nine characters are needed, the last being the control letter.
  if (code.size() != 9) return false;
  int number = 0;
  const size_t first = code[0] == 'X' || code[0] == 'Y' || code[0] == 'Z' ? 1 : 0;
  // The NIE prefix becomes a leading digit: X gives 0, Y gives 1 and Z gives 2, so Y1234567 is
  // read as 11234567.
  if (first) number = code[0] - 'X';
  for (size_t i = first; i < 8; ++i) {
    const int d = internal::DigitValue(code[i]);
    if (d < 0) return false;
    number = number * 10 + d;
  }
  return NifControlLetter(number) == code[8];
}

}  // namespace zp::analysis::predefined
