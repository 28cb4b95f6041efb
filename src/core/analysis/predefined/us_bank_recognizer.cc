#include "analysis/predefined/us_bank_recognizer.h"

#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {

UsBankRecognizer::UsBankRecognizer(UsBankOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> UsBankRecognizer::DefaultPatterns() {
  // Account numbers have no public format or checksum; the score leaves the
  // decision to context.
  return {std::make_shared<Pattern>("Bank account (weak)", "\\b[0-9]{8,17}\\b", 0.05)};
}

std::vector<std::string> UsBankRecognizer::DefaultContext() {
  return {"bank", "account", "acct", "checking", "savings", "routing", "deposit", "debit"};
}

}  // namespace zp::analysis::predefined
