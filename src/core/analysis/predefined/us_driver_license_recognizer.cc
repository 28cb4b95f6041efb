#include "analysis/predefined/us_driver_license_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

UsDriverLicenseRecognizer::UsDriverLicenseRecognizer(UsDriverLicenseOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> UsDriverLicenseRecognizer::DefaultPatterns() {
  return {
      // One letter and 6 to 14 digits (California, Florida, Illinois, New
      // Jersey and others), or two letters and 5 to 7 digits.
      std::make_shared<Pattern>("Driver license alphanumeric (weak)",
                                "\\b(?:[a-z][0-9]{6,14}|[a-z]{2}[0-9]{5,7})\\b", 0.3),
      // Digits only (New York, Pennsylvania, Texas and others).
      std::make_shared<Pattern>("Driver license digits (very weak)", "\\b[0-9]{7,12}\\b", 0.01),
  };
}

std::vector<std::string> UsDriverLicenseRecognizer::DefaultContext() {
  return {"driver", "license", "licence", "driving", "dl", "dmv", "permit", "identification"};
}

}  // namespace zp::analysis::predefined
