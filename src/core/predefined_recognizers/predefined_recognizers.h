// The engine's whole set of predefined recognizers, as a registry loads them.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_PREDEFINED_RECOGNIZERS_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_PREDEFINED_RECOGNIZERS_H_

#include <memory>
#include <vector>

#include "analysis/entity_recognizer.h"
#include "analysis/recognizer_registry.h"

namespace zp::analysis::predefined {

// Returns one default instance (language "en") of every predefined
// recognizer, always in the same order: credit card, crypto, date, e-mail,
// IBAN, IP, medical licence, phone, URL, the US ones (bank, driver's licence,
// ITIN, passport, SSN), then UK NHS, ES NIF, IT fiscal code, IT VAT code,
// SG NRIC/FIN and the Australian ones (ABN, ACN, TFN, Medicare), then the
// named-entity recognizer for "en" and for "id".
std::vector<std::unique_ptr<EntityRecognizer>> MakePredefinedRecognizers();

// Appends the recognizers MakePredefinedRecognizers returns to `registry`.
void LoadPredefinedRecognizers(RecognizerRegistry& registry);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_PREDEFINED_RECOGNIZERS_H_
