#include "models/labels.h"

#include <algorithm>

namespace zp::models {

LabelDecision CheckLabel(const std::string& label, const LabelRules& rules) {
  std::optional<std::string> mapped;
  if (auto it = rules.model_to_entity.find(label); it != rules.model_to_entity.end()) {
    mapped = it->second;
  }
  if (std::find(rules.ignore.begin(), rules.ignore.end(), mapped) != rules.ignore.end()) {
    return {std::nullopt, LabelNote::kNone};
  }
  if (!mapped) return {label, LabelNote::kUnrecognized};
  const auto& supported = rules.supported_entities;
  const bool listed = std::find(supported.begin(), supported.end(), *mapped) != supported.end();
  return {mapped, listed ? LabelNote::kNone : LabelNote::kUnsupported};
}

}  // namespace zp::models
