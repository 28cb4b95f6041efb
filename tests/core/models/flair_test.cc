/*
 * Tests the Flair recognizer's selection and settings helpers: which entity types to search for,
 * the default groups that map model labels to entity types, and the exact wording of the
 * prediction and unpacking error messages.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "models/flair_selection.h"
#include "models/flair_settings.h"

namespace zp::models::flair {
namespace {

// When a non-empty request is given, positions index the request; otherwise they index the
// supported list. So {"EMAIL_ADDRESS","ORGANIZATION","PHONE_NUMBER"} gives {1}, because
// ORGANIZATION is second in the request, and a repeated PERSON gives both 0 and 1.
TEST(EntitiesToLookForTest, KeepsRequestOrderAndRepetitions) {
  const std::vector<std::string> defaults = {"LOCATION", "PERSON", "ORGANIZATION"};
  const struct {
    const char* name;
    std::optional<std::vector<std::string>> requested;
    std::vector<std::string> supported;
    std::vector<size_t> positions;
  } cases[] = {
      {"nothing requested takes the supported, in their order", std::nullopt, defaults, {0, 1, 2}},
      {"an empty request is none", std::vector<std::string>{}, defaults, {0, 1, 2}},
      {"request order wins", std::vector<std::string>{"PERSON", "LOCATION"}, defaults, {0, 1}},
      {"a repeated request repeats",
       std::vector<std::string>{"PERSON", "PERSON"},
       defaults,
       {0, 1}},
      {"unsupported types are skipped",
       std::vector<std::string>{"EMAIL_ADDRESS", "ORGANIZATION", "PHONE_NUMBER"},
       defaults,
       {1}},
      {"only what the instance supports",
       std::vector<std::string>{"LOCATION", "PERSON"},
       {"PERSON"},
       {1}},
      {"comparison is exact", std::vector<std::string>{"person", "PERSON "}, defaults, {}},
      {"nothing supported finds nothing", std::nullopt, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EntitiesToLookFor(c.requested, c.supported), c.positions);
  }
}

// The groups come in a fixed order, and one group may list several model labels for a single
// entity type.
TEST(FlairSettingsTest, DefaultGroupsPairTypesWithLabels) {
  const auto groups = DefaultLabelGroups();
  ASSERT_EQ(groups.size(), 3u);
  const struct {
    std::vector<std::string_view> members;
    std::vector<std::string_view> labels;
  } expected[] = {
      {{"LOCATION"}, {"LOC", "LOCATION"}},
      {{"PERSON"}, {"PER", "PERSON"}},
      {{"ORGANIZATION_NAME"}, {"ORG"}},
  };
  for (size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::vector<std::string_view>(groups[i].entity_members.begin(),
                                            groups[i].entity_members.end()),
              expected[i].members);
    EXPECT_EQ(std::vector<std::string_view>(groups[i].labels.begin(), groups[i].labels.end()),
              expected[i].labels);
  }
}

TEST(FlairSettingsTest, FailureMessageNamesOnlyTheErrorType) {
  EXPECT_EQ(PredictionFailedMessage("RuntimeError"),
            "Error during Flair model prediction: RuntimeError");
}

// Every count except 2 gets a message. Counts 0 and 1 name the count, while every count above 2
// gets the same text without it.
TEST(GroupUnpackErrorTest, WordedAsPythonWordsIt) {
  const struct {
    size_t count;
    std::optional<std::string> want;
  } cases[] = {
      {0, "not enough values to unpack (expected 2, got 0)"},
      {1, "not enough values to unpack (expected 2, got 1)"},
      {2, std::nullopt},
      {3, "too many values to unpack (expected 2)"},
      {40, "too many values to unpack (expected 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(GroupUnpackError(c.count), c.want);
  }
}

}  // namespace
}  // namespace zp::models::flair
