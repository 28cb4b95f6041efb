/*
 * Builds the US passport recognizer through ToPatternOptions, with the patterns and context words
 * below as defaults for whatever the options leave unset.
 */
#include "analysis/predefined/us_passport_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

UsPassportRecognizer::UsPassportRecognizer(UsPassportOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> UsPassportRecognizer::DefaultPatterns() {
  // Any nine-digit number, or a letter followed by eight digits, matches, so the base scores are
  // only 0.05 and 0.1.
  return {
      std::make_shared<Pattern>("Passport (very weak)", "\\b[0-9]{9}\\b", 0.05),
      std::make_shared<Pattern>("Passport next generation (weak)", "\\b[a-z][0-9]{8}\\b", 0.1),
  };
}

std::vector<std::string> UsPassportRecognizer::DefaultContext() {
  return {"passport", "travel", "document", "usa", "visa", "issued"};
}

}  // namespace zp::analysis::predefined
