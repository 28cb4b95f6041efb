/*
 * Recognizes TFNs: one weak pattern (score 0.1) finds nine digits, and ValidateResult either
 * raises each match to 1.0 or drops it, by the mod-11 weights.
 */
#include "analysis/predefined/au_tfn_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesTfnChecksum(std::string_view digits) {
  static constexpr int kWeights[9] = {1, 4, 3, 7, 5, 8, 6, 9, 10};
  // All zeros would sum to 0 and pass the mod-11 test without the repeated-digit rule.
  if (digits.size() != 9 || internal::IsOneRepeatedDigit(digits)) return false;
  int sum = 0;
  for (size_t i = 0; i < 9; ++i) {
    const int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    sum += d * kWeights[i];
  }
  // Example 123 456 782: the weighted terms are 1+8+9+28+25+48+42+72+20 = 253 = 23 × 11, so it
  // passes.
  return sum % 11 == 0;
}

AuTfnRecognizer::AuTfnRecognizer(AuTfnOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> AuTfnRecognizer::DefaultPatterns() {
  // The captured separator is reused by \1, so the digits are either all grouped by single spaces
  // or not grouped at all.
  return {std::make_shared<Pattern>("TFN (weak)", "\\b[0-9]{3}([ ]?)[0-9]{3}\\1[0-9]{3}\\b", 0.1)};
}

std::vector<std::string> AuTfnRecognizer::DefaultContext() {
  return {"tfn", "tax", "file", "australian"};
}

std::optional<bool> AuTfnRecognizer::ValidateResult(std::u32string_view matched) const {
  return PassesTfnChecksum(internal::AsciiDigits(matched));
}

}  // namespace zp::analysis::predefined
