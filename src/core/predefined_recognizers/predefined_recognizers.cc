#include "predefined_recognizers/predefined_recognizers.h"

#include <span>

#include "predefined_recognizers/credit_card_recognizer.h"
#include "predefined_recognizers/email_recognizer.h"
#include "predefined_recognizers/iban_recognizer.h"
#include "predefined_recognizers/pattern_only_recognizers.h"
#include "predefined_recognizers/phone_recognizer.h"
#include "predefined_recognizers/spacy_recognizer.h"

namespace zp::analysis::predefined {

std::vector<std::unique_ptr<EntityRecognizer>> MakePredefinedRecognizers() {
  std::vector<std::unique_ptr<EntityRecognizer>> out;
  const auto rows = PatternOnlyDefinitions();
  auto add_rows = [&out](std::span<const PatternOnlyDefinition> some) {
    for (const auto& row : some) out.push_back(std::make_unique<PatternOnlyRecognizer>(row));
  };
  // The class-based recognizers stand between the rows in alphabetical order:
  // credit card; crypto, date; e-mail, IBAN; IP, medical licence; phone; the
  // rest of the table.
  out.push_back(std::make_unique<CreditCardRecognizer>(CreditCardOptions{}));
  add_rows(rows.subspan(0, 2));
  out.push_back(std::make_unique<EmailRecognizer>());
  out.push_back(std::make_unique<IbanRecognizer>());
  add_rows(rows.subspan(2, 2));
  out.push_back(std::make_unique<PhoneRecognizer>());
  add_rows(rows.subspan(4));
  // Named entities serve both languages: the one model reads both.
  out.push_back(std::make_unique<SpacyRecognizer>("en"));
  out.push_back(std::make_unique<SpacyRecognizer>("id"));
  return out;
}

void LoadPredefinedRecognizers(RecognizerRegistry& registry) {
  for (auto& r : MakePredefinedRecognizers()) registry.AddRecognizer(std::move(r));
}

}  // namespace zp::analysis::predefined
