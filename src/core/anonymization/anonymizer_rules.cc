#include "anonymization/anonymizer_rules.h"

#include <stdexcept>
#include <unordered_map>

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
  return entries.value_or(0) == 0 ? OperatorsEdit::kInstall : OperatorsEdit::kUpdateInPlace;
}

bool RemoveAllOperatorsClears(std::optional<size_t> entries) { return entries.value_or(0) > 0; }

Mapping InvertedMapping(const Mapping& mapping) {
  Mapping out;
  out.reserve(mapping.size());
  for (const TypeMapping& tm : mapping) {
    TypeMapping inverted{tm.entity_type, {}};
    std::unordered_map<std::u32string, size_t> place;
    for (const MappingPair& p : tm.pairs) {
      auto [it, added] = place.try_emplace(p.value, inverted.pairs.size());
      if (added) {
        inverted.pairs.push_back({p.value, p.key});
      } else {
        inverted.pairs[it->second].value = p.key;
      }
    }
    out.push_back(std::move(inverted));
  }
  return out;
}

}  // namespace zp::anonymization
