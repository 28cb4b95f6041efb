// The system's credit-card recognizer: the engine's card recognizer with
// softened scores, so that a card-like number is reported only with a
// card-related word near it, and Indonesian and English context terms.
#ifndef ZP_CORE_SYSTEM_RECOGNIZERS_CREDIT_CARD_H_
#define ZP_CORE_SYSTEM_RECOGNIZERS_CREDIT_CARD_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"
#include "predefined_recognizers/credit_card_recognizer.h"

namespace zp::recognizers {

// The highest score a pattern or a finding of the recognizer may have.
inline constexpr double kCreditCardBaseScore = 0.2;

std::span<const std::string_view> CreditCardDefaultContext();

// Returns the distinct terms of `base` followed by those of `defaults` that
// are not already present, each once, in their order. Terms are expected
// normalised (trimmed, lower case).
std::vector<std::string> MergeContextTerms(const std::vector<std::string>& base,
                                           const std::vector<std::string>& defaults);

// Lowers the score of every pattern of `recognizer` to at most the base score,
// in place, and caps the scores of its findings the same way.
void ApplyCreditCardScoreCap(analysis::PatternRecognizer& recognizer);

// Returns the recognizer as the analyzer builds it for `language`.
std::unique_ptr<analysis::predefined::CreditCardRecognizer> MakeCreditCardRecognizer(
    const std::string& language);

}  // namespace zp::recognizers

#endif  // ZP_CORE_SYSTEM_RECOGNIZERS_CREDIT_CARD_H_
