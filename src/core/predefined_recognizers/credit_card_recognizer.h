// The engine's own credit-card recognizer: card-shaped digit runs whose digits
// pass the Luhn check.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_CREDIT_CARD_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_CREDIT_CARD_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kCreditCardEntity = "CREDIT_CARD";

// Returns whether the decimal digits of `digits` (ASCII only) pass the Luhn
// check.
bool PassesLuhn(std::u32string_view digits);

struct CreditCardOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kCreditCardEntity);
  std::string name = "CreditCardRecognizer";
};

class CreditCardRecognizer : public PatternRecognizer {
 public:
  explicit CreditCardRecognizer(CreditCardOptions options);

  // A match is a card number when its 13 to 19 digits pass the Luhn check.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_CREDIT_CARD_RECOGNIZER_H_
