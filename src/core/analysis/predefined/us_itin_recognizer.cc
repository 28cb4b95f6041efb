/*
 * Builds the ITIN recognizer by passing its options to ToPatternOptions together with the two
 * default functions below, which supply fresh patterns and context words for whatever the options
 * leave unset; matching itself is left to PatternRecognizer.
 */
#include "analysis/predefined/us_itin_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

UsItinRecognizer::UsItinRecognizer(UsItinOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> UsItinRecognizer::DefaultPatterns() {
  // Covers the fourth and fifth digits 50-65, 70-88, 90-92 and 94-99; 93 is left out by 9[0-24-9].
  const std::string group = "(?:5[0-9]|6[0-5]|7[0-9]|8[0-8]|9[0-24-9])";
  // The back-reference makes 912-70-1234 match but 912-70 1234 fail.
  return {
      // Written 9XX-XX-XXXX, one separator used twice.
      std::make_shared<Pattern>("ITIN (medium)", "\\b9[0-9]{2}([- ])" + group + "\\1[0-9]{4}\\b",
                                0.5),
      std::make_shared<Pattern>("ITIN (weak)", "\\b9[0-9]{2}" + group + "[0-9]{4}\\b", 0.3),
  };
}

std::vector<std::string> UsItinRecognizer::DefaultContext() {
  return {"itin", "taxpayer", "tax", "individual", "identification", "irs"};
}

}  // namespace zp::analysis::predefined
