/*
 * Recognizes ABNs: one weak pattern (score 0.1) finds eleven digits, and ValidateResult either
 * raises each match to 1.0 or drops it, by the weighted mod-89 check.
 */
#include "analysis/predefined/au_abn_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

bool PassesAbnChecksum(std::string_view digits) {
  static constexpr int kWeights[11] = {10, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19};
  if (digits.size() != 11) return false;
  int sum = 0;
  // Example 51 824 753 556: the first digit becomes 4, the weighted terms are
  // 40+1+24+10+28+63+55+39+75+85+114 = 534 = 6 × 89, so it passes.
  for (size_t i = 0; i < 11; ++i) {
    int d = internal::DigitValue(digits[i]);
    if (d < 0) return false;
    if (i == 0) d -= 1;
    sum += d * kWeights[i];
  }
  // A leading 0 would give a negative first term; no ABN starts with 0.
  return digits[0] != '0' && sum % 89 == 0;
}

AuAbnRecognizer::AuAbnRecognizer(AuAbnOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> AuAbnRecognizer::DefaultPatterns() {
  // The captured separator is reused by \1, so the digits are either all grouped by single spaces
  // or not grouped at all.
  return {std::make_shared<Pattern>("ABN (weak)",
                                    "\\b[0-9]{2}([ ]?)[0-9]{3}\\1[0-9]{3}\\1[0-9]{3}\\b", 0.1)};
}

std::vector<std::string> AuAbnRecognizer::DefaultContext() {
  return {"abn", "australian", "business", "number"};
}

std::optional<bool> AuAbnRecognizer::ValidateResult(std::u32string_view matched) const {
  // Never returns nullopt, so every match either scores 1.0 or is dropped.
  return PassesAbnChecksum(internal::AsciiDigits(matched));
}

}  // namespace zp::analysis::predefined
