/*
 * Turns one model label into an entity-type decision, then judges whether the record may become a
 * finding and whether its score is reduced.
 */
#include "models/labels.h"

#include <algorithm>

namespace zp::models {

LabelDecision CheckLabel(const std::string& label, const LabelRules& rules) {
  std::optional<std::string> mapped;
  if (auto it = rules.model_to_entity.find(label); it != rules.model_to_entity.end()) {
    mapped = it->second;
  }
  // An unmapped label leaves `mapped` empty, so a nullopt in `ignore` drops every unmapped label.
  if (std::find(rules.ignore.begin(), rules.ignore.end(), mapped) != rules.ignore.end()) {
    return {std::nullopt, LabelNote::kNone};
  }
  if (!mapped) return {label, LabelNote::kUnrecognized};
  const auto& supported = rules.supported_entities;
  const bool listed = std::find(supported.begin(), supported.end(), *mapped) != supported.end();
  // A mapped type that `supported_entities` does not list is still returned, with a note.
  return {mapped, listed ? LabelNote::kNone : LabelNote::kUnsupported};
}

RecordDecision JudgeRecord(const std::string& label, const LabelRules& rules,
                           const std::optional<std::string>& id_entity) {
  RecordDecision d{CheckLabel(label, rules)};
  const std::optional<std::string>& entity = d.label.entity_type;
  d.may_be_found = entity && !entity->empty();
  // When `id_entity` is nothing, no present type equals it, so no score is reduced.
  d.reduce_score = d.may_be_found && entity == id_entity;
  return d;
}

}  // namespace zp::models
