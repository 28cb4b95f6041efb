// The decision on one model label: which entity type it becomes, or whether
// the record is dropped, and what, if anything, is worth an info message.
#ifndef ZP_CORE_MODELS_LABELS_H_
#define ZP_CORE_MODELS_LABELS_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zp::models {

struct LabelRules {
  std::map<std::string, std::string> model_to_entity;  // labels absent pass through
  // Entity types (mapped names) that never become findings; nullopt stands for
  // a None in the list, which an unmapped label meets.
  std::vector<std::optional<std::string>> ignore;
  std::vector<std::string> supported_entities;
};

enum class LabelNote {
  kNone,
  kUnrecognized,  // no mapping: the label is returned as it is
  kUnsupported,   // mapped to a type the recognizer does not list
};

struct LabelDecision {
  std::optional<std::string> entity_type;  // nullopt: drop the record
  LabelNote note = LabelNote::kNone;
};

// Maps `label`; the ignore test is made on the mapped name, not the raw label.
LabelDecision CheckLabel(const std::string& label, const LabelRules& rules);

// The decision on one record of the model's answer.
struct RecordDecision {
  LabelDecision label;
  // The record may become a finding: its entity type is not dropped and not
  // empty. The caller then keeps it when the type is among those requested.
  bool may_be_found = false;
  // The entity type is `id_entity` (the ID entity): its score is multiplied
  // by the ID score factor.
  bool reduce_score = false;
};

// Returns the decision on a record labelled `label`; `id_entity` is nothing
// when the recognizer's ID entity name is not a text.
RecordDecision JudgeRecord(const std::string& label, const LabelRules& rules,
                           const std::optional<std::string>& id_entity);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_LABELS_H_
