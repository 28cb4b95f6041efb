#include "models/labels.h"

#include <gtest/gtest.h>

namespace zp::models {
namespace {

TEST(CheckLabel, Table) {
  LabelRules rules;
  rules.model_to_entity = {{"PER", "PERSON"}, {"GPE", "LOCATION"}, {"CRD", "CARDINAL"},
                           {"EVT", "EVENT"}};
  rules.ignore = {std::string("O"), std::string("EVENT"), std::string("MISC")};
  rules.supported_entities = {"PERSON", "LOCATION"};
  struct Case {
    const char* label;
    std::optional<std::string> want;
    LabelNote note;
  };
  const Case cases[] = {
      {"PER", "PERSON", LabelNote::kNone},
      {"GPE", "LOCATION", LabelNote::kNone},
      {"EVT", std::nullopt, LabelNote::kNone},        // mapped name is ignored
      {"MISC", "MISC", LabelNote::kUnrecognized},     // a raw label in the list is not dropped
      {"XYZ", "XYZ", LabelNote::kUnrecognized},       // passes through unchanged
      {"CRD", "CARDINAL", LabelNote::kUnsupported},   // still returned
      {"per", "per", LabelNote::kUnrecognized},       // exact, case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const LabelDecision d = CheckLabel(c.label, rules);
    EXPECT_EQ(d.entity_type, c.want);
    EXPECT_EQ(d.note, c.note);
  }
}

TEST(CheckLabel, NoneInTheIgnoreListDropsUnmappedLabels) {
  LabelRules rules;
  rules.ignore = {std::nullopt};
  EXPECT_EQ(CheckLabel("XYZ", rules).entity_type, std::nullopt);
}

}  // namespace
}  // namespace zp::models
