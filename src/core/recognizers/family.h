// The system's regular-expression recognizers that share one shape: one entity
// type, fixed patterns and fixed context words. Each definition is data; the
// patterns are made once per process and shared by every instance.
#ifndef ZP_CORE_RECOGNIZERS_FAMILY_H_
#define ZP_CORE_RECOGNIZERS_FAMILY_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/pattern_recognizer.h"

namespace zp::recognizers {

// What a recognizer of the family finds; how Python shows it (module, class
// documentation, attribute names) is the binding's table.
struct FamilyDefinition {
  std::string_view class_name;     // also the recognizer's name
  std::string_view entity_member;  // member name in the entity vocabulary
  std::vector<analysis::PatternPtr> patterns;
  std::vector<std::string> context;
  bool exclude_url_overlaps = false;
  bool extend_to_word_end = false;
};

// The eleven definitions, each named once.
std::span<const FamilyDefinition> FamilyDefinitions();

// Returns the definition named `class_name`; throws std::out_of_range.
const FamilyDefinition& FamilyDefinitionNamed(std::string_view class_name);

// Profile domains of the two social networks, written into their patterns.
inline constexpr std::string_view kFacebookDomain = "facebook.com";
inline constexpr std::string_view kLinkedinDomain = "linkedin.com";

// Returns a recognizer for `definition` and `language`, as the analyzer
// builds it.
std::unique_ptr<analysis::PatternRecognizer> MakeFamilyRecognizer(
    const FamilyDefinition& definition, const std::string& language);

}  // namespace zp::recognizers

#endif  // ZP_CORE_RECOGNIZERS_FAMILY_H_
