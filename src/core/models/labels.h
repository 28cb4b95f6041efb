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

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_LABELS_H_
