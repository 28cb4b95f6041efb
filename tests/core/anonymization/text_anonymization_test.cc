/*
 * Tests two free functions. RemoveConflictsAndMerge cleans a list of findings against a text under
 * a ConflictResolution. RecordEngineRun pairs findings with an engine's replacement items, numbers
 * placeholders per type, records them in a MappingStore and returns text that Deanonymize turns
 * back into the original.
 */
#include "anonymization/text_anonymization.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "findings.h"
#include "text/code_points.h"

namespace zp::anonymization {
namespace {

using analysis::RecognizerResult;

using test_support::R;

std::string U8(std::u32string_view s) { return text::ToUtf8(s); }

// In the first case, 6..9 lies inside 5..12 and is dropped, and then 0..4 and 5..12, the same type
// and one space apart, are merged into 0..12. In the third case, A keeps 0..5 with the higher
// score, and B is cut to 5..8.
TEST(RemoveConflictsAndMergeTest, Table) {
  const struct {
    const char* name;
    std::u32string text;
    std::vector<RecognizerResult> in;
    ConflictResolution strategy;
    std::vector<std::tuple<std::string, int64_t, int64_t>> out;
  } cases[] = {
      {"contained_dropped_then_neighbours_merged",
       U"Budi Santoso",
       {R("PERSON", 5, 12), R("PERSON", 0, 4), R("PERSON", 6, 9)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"PERSON", 0, 12}}},
      {"other_type_between_stays_apart",
       U"Budi x Ani",
       {R("PERSON", 7, 10), R("PERSON", 0, 4), R("ID", 5, 6)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"PERSON", 0, 4}, {"ID", 5, 6}, {"PERSON", 7, 10}}},
      {"intersection_cut_before_merging",
       U"abcdefgh",
       {R("A", 0, 5, 0.9), R("B", 3, 8, 0.4)},
       ConflictResolution::kRemoveIntersections,
       {{"A", 0, 5}, {"B", 5, 8}}},
      {"none", U"text", {}, ConflictResolution::kRemoveIntersections, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::tuple<std::string, int64_t, int64_t>> out;
    // Each result is reduced to a tuple of type, start and end, so a whole list compares in one
    // EXPECT_EQ.
    for (const auto& r : RemoveConflictsAndMerge(c.text, c.in, c.strategy)) {
      out.emplace_back(r.entity_type, r.start, r.end);
    }
    EXPECT_EQ(out, c.out);
  }
  // A finding that ends at 9 in a three-character text is rejected with invalid_argument.
  EXPECT_THROW(
      RemoveConflictsAndMerge(U"abc", {R("A", 1, 9)}, ConflictResolution::kMergeSimilarOrContained),
      std::invalid_argument);
}

// Findings and replacements arrive in any order; each is paired with the
// replacement that starts where it starts, after a stable sort of both.
TEST(RecordEngineRunTest, PairsByStartAndRestores) {
  // In both_reversed, sorting by start orders the findings as 0 and 16 and the items as 0 and 20.
  // The organisation finding therefore gets the item at 20, and Budi, which has no finding, is
  // left as it is.
  const std::u32string text = U"Ani met Budi at PT Maju";
  const struct {
    const char* name;
    std::vector<RecognizerResult> findings;
    std::vector<OperatorResult> items;
    std::string out;
  } cases[] = {
      {"in_order",
       {R("PERSON", 0, 3), R("PERSON", 8, 12)},
       {{0, 8, "PERSON", U"<PERSON>", "replace"}, {13, 21, "PERSON", U"<PERSON>", "replace"}},
       "<PERSON_1> met <PERSON_2> at PT Maju"},
      {"both_reversed",
       {R("ORGANIZATION", 16, 23), R("PERSON", 0, 3)},
       {{20, 34, "ORGANIZATION", U"<ORGANIZATION>", "replace"},
        {0, 8, "PERSON", U"<PERSON>", "replace"}},
       "<PERSON_1> met Budi at <ORGANIZATION_1>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MappingStore store;
    // The engine text is left empty, and the expected outputs are still complete, so the result is
    // rebuilt from the original text and the items.
    EngineResult replaced{U"", c.items};
    const std::u32string out = RecordEngineRun(store, text, c.findings, replaced, false);
    EXPECT_EQ(U8(out), c.out);
    // Every case must round-trip through the store back to the original text.
    EXPECT_EQ(U8(store.Deanonymize(out)), U8(text));
  }
  MappingStore store;
  // One finding with no items to pair it with is rejected with invalid_argument.
  EXPECT_THROW(RecordEngineRun(store, text, {R("PERSON", 0, 3)}, EngineResult{}, false),
               std::invalid_argument);
}

}  // namespace
}  // namespace zp::anonymization
