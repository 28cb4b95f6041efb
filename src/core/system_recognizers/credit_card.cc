/*
 * Builds the system credit-card recognizer for a language from the engine's card recognizer. Its
 * context terms and the built-in bilingual defaults are normalised and merged. The engine's terms
 * keep the lead and no term appears twice. Then every pattern score and the recognizer's
 * finding-score cap are lowered to kCreditCardBaseScore.
 */
#include "system_recognizers/credit_card.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace zp::recognizers {
namespace {

constexpr std::array<std::string_view, 13> kDefaultContext = {
    "kartu kredit", "credit card", "cc",         "visa",        "mastercard",  "amex",      "cvv",
    "expiry",       "exp",         "valid thru", "nomor kartu", "card number", "debit card"};

// Trims ASCII blanks and lower-cases ASCII letters: enough for the built-in
// terms, which are all ASCII.
std::string NormalizeAscii(std::string_view term) {
  // The blanks are space and the ASCII controls \t, \n, \v, \f and \r (0x09–0x0D).
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!term.empty() && blank(term.front())) term.remove_prefix(1);
  while (!term.empty() && blank(term.back())) term.remove_suffix(1);
  std::string out(term);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
  return out;
}

}  // namespace

std::span<const std::string_view> CreditCardDefaultContext() { return kDefaultContext; }

std::vector<std::string> MergeContextTerms(const std::vector<std::string>& base,
                                           const std::vector<std::string>& defaults) {
  std::vector<std::string> merged;
  std::unordered_set<std::string> seen;
  // The base list is read first, so a term in both lists keeps its base position. Repeats inside a
  // single list are dropped as well.
  for (const auto* list : {&base, &defaults}) {
    for (const auto& term : *list) {
      if (seen.insert(term).second) merged.push_back(term);
    }
  }
  return merged;
}

void ApplyCreditCardScoreCap(analysis::PatternRecognizer& recognizer) {
  for (const auto& pattern : recognizer.patterns()) {
    // min only lowers a score: a pattern at 0.5 becomes 0.2, while one at 0.1 stays 0.1.
    pattern->set_score(std::min(pattern->score(), kCreditCardBaseScore));
  }
  recognizer.set_result_score_cap(kCreditCardBaseScore);
}

std::unique_ptr<analysis::predefined::CreditCardRecognizer> MakeCreditCardRecognizer(
    const std::string& language) {
  analysis::predefined::CreditCardOptions options;
  options.supported_language = language;
  auto recognizer = std::make_unique<analysis::predefined::CreditCardRecognizer>(options);
  std::vector<std::string> base, defaults;
  // The engine's terms are normalised too, so " CVV " and "cvv" end up as one set entry.
  for (const auto& t : recognizer->context()) base.push_back(NormalizeAscii(t));
  for (auto t : kDefaultContext) defaults.push_back(NormalizeAscii(t));
  recognizer->set_context(MergeContextTerms(base, defaults));
  ApplyCreditCardScoreCap(*recognizer);
  return recognizer;
}

}  // namespace zp::recognizers
