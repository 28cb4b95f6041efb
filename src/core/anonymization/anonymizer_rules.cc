/*
 * Turns the plain values a component entry or the text anonymizer's settings carry into decisions;
 * each function stands alone and keeps no state.
 */
#include "anonymization/anonymizer_rules.h"

#include <stdexcept>

namespace zp::anonymization {

Operation ParseOperation(const OperationArgument& argument) {
  if (!argument.given) return Operation::kAnonymize;
  if (argument.text == "anonymize") return Operation::kAnonymize;
  if (argument.text == "deanonymize") return Operation::kDeanonymize;
  throw std::invalid_argument(kOperationMessage);
}

bool SkipFormatDuplicates(std::optional<bool> given, bool operators_given) {
  return given.value_or(operators_given);
}

OperatorsEdit AddOperatorsEdit(std::optional<size_t> entries) {
  // No table and an empty table alike get the given mapping installed; only a table that holds
  // entries is updated in place.
  return entries.value_or(0) == 0 ? OperatorsEdit::kInstall : OperatorsEdit::kUpdateInPlace;
}

bool RemoveAllOperatorsClears(std::optional<size_t> entries) { return entries.value_or(0) > 0; }

}  // namespace zp::anonymization
