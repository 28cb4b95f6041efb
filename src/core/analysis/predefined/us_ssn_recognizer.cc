/*
 * Both default patterns only propose candidates: InvalidateResult then drops each match whose
 * digits IsIssuableSsn rejects, so the separated and the bare forms pass the same area, group and
 * serial test.
 */
#include "analysis/predefined/us_ssn_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

bool IsIssuableSsn(std::string_view digits) {
  // Length and digit checks come first, so every substr below sees nine digits.
  if (digits.size() != 9) return false;
  for (char c : digits) {
    if (internal::DigitValue(c) < 0) return false;
  }
  const std::string_view area = digits.substr(0, 3);
  // 666-12-3456 fails on its area, and 123-00-4567 fails on its group.
  if (area == "000" || area == "666" || area[0] == '9') return false;
  return digits.substr(3, 2) != "00" && digits.substr(5) != "0000";
}

UsSsnRecognizer::UsSsnRecognizer(UsSsnOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> UsSsnRecognizer::DefaultPatterns() {
  // The back-reference allows one separator used twice: 123.45.6789 matches, while 123-45.6789
  // does not.
  return {
      std::make_shared<Pattern>("SSN (medium)", "\\b[0-9]{3}([- .])[0-9]{2}\\1[0-9]{4}\\b", 0.5),
      std::make_shared<Pattern>("SSN (very weak)", "\\b[0-9]{9}\\b", 0.05),
  };
}

std::vector<std::string> UsSsnRecognizer::DefaultContext() {
  return {"ssn", "social", "security", "ssns", "ssa"};
}

bool UsSsnRecognizer::InvalidateResult(std::u32string_view matched) const {
  return !IsIssuableSsn(internal::AsciiDigits(matched));
}

}  // namespace zp::analysis::predefined
