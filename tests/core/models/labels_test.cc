#include "models/labels.h"

#include <gtest/gtest.h>

namespace zp::models {
namespace {

TEST(CheckLabel, Table) {
  LabelRules rules;
  rules.model_to_entity = {
      {"PER", "PERSON"}, {"GPE", "LOCATION"}, {"CRD", "CARDINAL"}, {"EVT", "EVENT"}};
  rules.ignore = {std::string("O"), std::string("EVENT"), std::string("MISC")};
  rules.supported_entities = {"PERSON", "LOCATION"};
  struct Case {
    const char* label;
    std::optional<std::string> want;
    LabelNote note;
  };
  const Case cases[] = {
      {"PER", "PERSON", LabelNote::kNone},          {"GPE", "LOCATION", LabelNote::kNone},
      {"EVT", std::nullopt, LabelNote::kNone},       // mapped name is ignored
      {"MISC", "MISC", LabelNote::kUnrecognized},    // a raw label in the list is not dropped
      {"XYZ", "XYZ", LabelNote::kUnrecognized},      // passes through unchanged
      {"CRD", "CARDINAL", LabelNote::kUnsupported},  // still returned
      {"per", "per", LabelNote::kUnrecognized},      // exact, case-sensitive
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

TEST(JudgeRecord, Table) {
  LabelRules rules;
  rules.model_to_entity = {{"PER", "PERSON"}, {"NIK", "ID"}, {"BLANK", ""}, {"EVT", "EVENT"}};
  rules.ignore = {std::string("EVENT")};
  rules.supported_entities = {"PERSON", "ID"};
  const struct {
    const char* label;
    std::optional<std::string> id_entity;
    std::optional<std::string> entity;
    bool may_be_found, reduce;
  } cases[] = {
      {"PER", "ID", "PERSON", true, false},
      {"NIK", "ID", "ID", true, true},
      {"NIK", std::nullopt, "ID", true, false},  // an ID entity name that is no text
      {"PER", "PERSON", "PERSON", true, true},   // the configured name, not "ID", counts
      {"EVT", "EVENT", std::nullopt, false, false},
      {"BLANK", "", "", false, false},  // an empty type is no finding, reduced or not
      {"XYZ", "ID", "XYZ", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const RecordDecision d = JudgeRecord(c.label, rules, c.id_entity);
    EXPECT_EQ(d.label.entity_type, c.entity);
    EXPECT_EQ(d.may_be_found, c.may_be_found);
    EXPECT_EQ(d.reduce_score, c.reduce);
  }
}

}  // namespace
}  // namespace zp::models
