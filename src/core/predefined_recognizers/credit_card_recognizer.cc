/*
 * Builds a pattern recognizer for card numbers: the card options fill the base pattern options,
 * with the default patterns and context used when unset, and each regex match is judged by
 * ValidateResult, which keeps its digits and runs the Luhn check.
 */
#include "predefined_recognizers/credit_card_recognizer.h"

namespace zp::analysis::predefined {
namespace {

// Takes the options by value and moves their strings and vectors out.
PatternRecognizerOptions ToPatternOptions(CreditCardOptions options) {
  PatternRecognizerOptions out;
  out.supported_entity = std::move(options.supported_entity);
  out.name = std::move(options.name);
  out.supported_language = std::move(options.supported_language);
  out.patterns =
      options.patterns ? std::move(*options.patterns) : CreditCardRecognizer::DefaultPatterns();
  out.context =
      options.context ? std::move(*options.context) : CreditCardRecognizer::DefaultContext();
  return out;
}

}  // namespace

// Walks from the rightmost digit, doubling every second one; a doubled value above 9 loses 9, the
// sum of its two digits. Example: "59" gives 9 + (10 - 9) = 10, a multiple of 10, so it passes.
bool PassesLuhn(std::u32string_view digits) {
  int sum = 0;
  bool twice = false;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    // Assumes every character is an ASCII digit, which ValidateResult ensures.
    int d = static_cast<int>(*it - U'0');
    if (twice) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    twice = !twice;
  }
  // An empty string also sums to 0, so it is rejected explicitly.
  return !digits.empty() && sum % 10 == 0;
}

CreditCardRecognizer::CreditCardRecognizer(CreditCardOptions options)
    : PatternRecognizer(ToPatternOptions(std::move(options))) {}

std::vector<PatternPtr> CreditCardRecognizer::DefaultPatterns() {
  // Issuer prefixes 2 to 6 (Mastercard, Amex, Visa, Discover and the like),
  // 13 to 19 digits, optionally grouped by single blanks or hyphens.
  return {std::make_shared<Pattern>("Card number (weak)", "\\b[2-6][0-9](?:[ -]?[0-9]){11,17}\\b",
                                    0.3)};
}

std::vector<std::string> CreditCardRecognizer::DefaultContext() {
  return {"credit", "card", "visa", "mastercard", "amex", "discover", "jcb", "diners", "maestro"};
}

std::optional<bool> CreditCardRecognizer::ValidateResult(std::u32string_view matched) const {
  std::u32string digits;
  digits.reserve(matched.size());
  for (char32_t c : matched) {
    // Drops blanks, hyphens and any other non-digit, so grouped and compact numbers check the
    // same.
    if (c >= U'0' && c <= U'9') digits.push_back(c);
  }
  return digits.size() >= 13 && digits.size() <= 19 && PassesLuhn(digits);
}

}  // namespace zp::analysis::predefined
