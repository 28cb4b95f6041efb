/*
 * Recognizes ACNs: one weak pattern (score 0.1) finds nine digits, and ValidateResult either
 * raises each match to 1.0 or drops it, by the check digit.
 */
#include "analysis/predefined/au_acn_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesAcnChecksum(std::string_view digits) {
  // All zeros would give sum 0 and check digit 0 and so pass without the repeated-digit rule.
  if (digits.size() != 9 || internal::IsOneRepeatedDigit(digits)) return false;
  int sum = 0;
  for (size_t i = 0; i < 8; ++i) {
    const int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    sum += d * static_cast<int>(8 - i);
  }
  // Example 010 499 966: the sum is 114, and (10 - 4) % 10 = 6 is the ninth digit. The outer % 10
  // makes a sum ending in 0 need check digit 0; a non-digit ninth character gives -1 and never
  // matches.
  return (10 - sum % 10) % 10 == internal::DigitValue(digits[8]);
}

AuAcnRecognizer::AuAcnRecognizer(AuAcnOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> AuAcnRecognizer::DefaultPatterns() {
  return {std::make_shared<Pattern>("ACN (weak)", "\\b[0-9]{3}([ ]?)[0-9]{3}\\1[0-9]{3}\\b", 0.1)};
}

std::vector<std::string> AuAcnRecognizer::DefaultContext() {
  return {"acn", "australian", "company", "number"};
}

std::optional<bool> AuAcnRecognizer::ValidateResult(std::u32string_view matched) const {
  return PassesAcnChecksum(internal::AsciiDigits(matched));
}

}  // namespace zp::analysis::predefined
