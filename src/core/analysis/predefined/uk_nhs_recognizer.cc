/*
 * Checks ten-digit NHS numbers by their mod-11 check digit and attaches that check to a pattern
 * recognizer. Its one default pattern finds digits in 3-3-4 groups, and ValidateResult then keeps
 * or rejects each match by the checksum.
 */
#include "analysis/predefined/uk_nhs_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesNhsChecksum(std::string_view digits) {
  // A single repeated digit is refused first, because ten zeros would otherwise pass: a sum of 0
  // gives a check of 11, which is read as 0.
  if (digits.size() != 10 || internal::IsOneRepeatedDigit(digits)) return false;
  int sum = 0;
  for (int i = 0; i < 9; ++i) {
    const int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    sum += d * (10 - i);
  }
  int check = 11 - sum % 11;
  if (check == 11) check = 0;
  return check != 10 && check == internal::DigitValue(digits[9]);
}

UkNhsRecognizer::UkNhsRecognizer(UkNhsOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> UkNhsRecognizer::DefaultPatterns() {
  // Printed 3-3-4, with blanks or hyphens, or compact.
  return {
      std::make_shared<Pattern>("NHS (medium)", "\\b[0-9]{3}([- ]?)[0-9]{3}\\1[0-9]{4}\\b", 0.5)};
}

std::vector<std::string> UkNhsRecognizer::DefaultContext() {
  return {"nhs", "national", "health", "service", "patient", "medical"};
}

std::optional<bool> UkNhsRecognizer::ValidateResult(std::u32string_view matched) const {
  return PassesNhsChecksum(internal::AsciiDigits(matched));
}

}  // namespace zp::analysis::predefined
