/*
 * Tests TextAnonymizer::Anonymize end to end. An analysis supplies findings, conflicts are
 * resolved, operators from an OperatorTable replace the spans, and each pair of replacement and
 * original is recorded in a MappingStore that persists across calls. FixedAnalysis and Draws are
 * stubs for the analysis and for a custom operator, and Flatten turns the store's contents into
 * nested maps for comparison. Further tests cover rebuilding the caller's text when the analysed
 * subject differs from it, analysis given as a function, faults that leave the store empty, and
 * the free functions RemoveConflictsAndMerge and RecordEngineRun.
 */
#include "anonymization/text_anonymizer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "findings.h"
#include "text/code_points.h"

namespace zp::anonymization {
namespace {

using analysis::RecognizerResult;

using test_support::R;

std::string U8(std::u32string_view s) { return text::ToUtf8(s); }
std::u32string U32(std::string_view s) { return text::FromUtf8(s); }

// An analyzer that gives the same findings for every text, or throws.
class FixedAnalysis : public TextAnalysis {
 public:
  // The fails flag lets one fault case check that a throwing analysis records nothing.
  explicit FixedAnalysis(std::vector<RecognizerResult> results, bool fails = false)
      : results_(std::move(results)), fails_(fails) {}
  // The subject is ignored, and the same findings are returned by copy on each call.
  std::vector<RecognizerResult> Analyze(const analysis::Subject&) const override {
    if (fails_) throw std::runtime_error("analysis failed");
    return results_;
  }

 private:
  std::vector<RecognizerResult> results_;
  bool fails_;
};

// Entity type -> replacement -> original, in UTF-8.
using Flat = std::map<std::string, std::map<std::string, std::string>>;

// Within one entity type, a replacement seen twice keeps the last original written for it.
Flat Flatten(const Mapping& mapping) {
  Flat out;
  for (const auto& tm : mapping) {
    for (const auto& p : tm.pairs) out[tm.entity_type][U8(p.key)] = U8(p.value);
  }
  return out;
}

// Only new_value is set, and kind keeps its default. The worked examples show this operator
// putting the fixed value in place of each span of its type.
Operator ReplaceBy(const char* value) {
  Operator op;
  op.new_value = U32(value);
  return op;
}

// A custom operator that hands out `values` in turn.
Operator Draws(std::vector<std::u32string> values) {
  // The counter sits in a shared_ptr so that copies of the operator, such as the one held in a
  // table, share one position.
  auto next = std::make_shared<size_t>(0);
  Operator op;
  op.kind = OperatorKind::kCustom;
  op.name = "custom";
  // The modulo wraps the list, so {Dewi, Dewi, Sari} yields Dewi, Dewi, Sari, Dewi and so on. The
  // text of the span is ignored.
  op.custom = [values = std::move(values), next](std::u32string_view) {
    return values[(*next)++ % values.size()];
  };
  return op;
}

// Each case anonymizes its texts in turn with one anonymizer and one store.
TEST(TextAnonymizerTest, WorkedExamples) {
  struct Step {
    std::u32string text;
    std::vector<RecognizerResult> findings;
    std::string out;
  };
  // The skip flag goes to both the store and the anonymizer. The cases that set it are the ones
  // with their own operators, and their outputs carry no numbered placeholders.
  const struct {
    const char* name;
    OperatorTable operators;
    bool skip;
    ConflictResolution strategy;
    std::vector<Step> steps;
    Flat after;
  } cases[] = {
      {"placeholders_numbered_per_type_in_text_order",
       {},
       false,
       ConflictResolution::kMergeSimilarOrContained,
       {{U"Ani bertemu Budi di Jakarta",
         {R("LOCATION", 20, 27), R("PERSON", 12, 16), R("PERSON", 0, 3)},
         "<PERSON_1> bertemu <PERSON_2> di <LOCATION_1>"}},
       {{"PERSON", {{"<PERSON_1>", "Ani"}, {"<PERSON_2>", "Budi"}}},
        {"LOCATION", {{"<LOCATION_1>", "Jakarta"}}}}},
      {"contained_finding_dropped_and_neighbours_merged",
       {},
       false,
       ConflictResolution::kMergeSimilarOrContained,
       {{U"Budi Santoso datang",
         {R("PERSON", 0, 4), R("PERSON", 5, 12), R("PERSON", 6, 9)},
         "<PERSON_1> datang"}},
       {{"PERSON", {{"<PERSON_1>", "Budi Santoso"}}}}},
      {"intersection_cut_by_the_lower_score",
       {},
       false,
       ConflictResolution::kRemoveIntersections,
       {{U"abcdefgh", {R("A", 0, 5, 0.9), R("B", 3, 8, 0.4)}, "<A_1><B_1>"}},
       {{"A", {{"<A_1>", "abcde"}}}, {"B", {{"<B_1>", "fgh"}}}}},
      {"recorded_original_replaced_where_nothing_found_it",
       {},
       false,
       ConflictResolution::kMergeSimilarOrContained,
       {{U"Ani", {R("PERSON", 0, 3)}, "<PERSON_1>"},
        {U"Ani dan Budi", {R("PERSON", 8, 12)}, "<PERSON_1> dan <PERSON_2>"}},
       {{"PERSON", {{"<PERSON_1>", "Ani"}, {"<PERSON_2>", "Budi"}}}}},
      {"operator_of_the_type_then_default",
       {{"PERSON", ReplaceBy("seseorang")}, {"DEFAULT", ReplaceBy("***")}},
       true,
       ConflictResolution::kMergeSimilarOrContained,
       {{U"Ani di Jakarta", {R("PERSON", 0, 3), R("LOCATION", 7, 14)}, "seseorang di ***"}},
       {{"PERSON", {{"seseorang", "Ani"}}}, {"LOCATION", {{"***", "Jakarta"}}}}},
      {"drawn_value_that_is_taken_drawn_again",
       {{"PERSON", Draws({U"Dewi", U"Dewi", U"Sari"})}},
       true,
       ConflictResolution::kMergeSimilarOrContained,
       {{U"Ani", {R("PERSON", 0, 3)}, "Dewi"}, {U"Budi", {R("PERSON", 0, 4)}, "Sari"}},
       {{"PERSON", {{"Dewi", "Ani"}, {"Sari", "Budi"}}}}},
      {"no_findings_leave_the_text",
       {},
       false,
       ConflictResolution::kMergeSimilarOrContained,
       {{U"tidak ada apa-apa", {}, "tidak ada apa-apa"}},
       {}},
  };
  // In recorded_original_replaced_where_nothing_found_it, the second text finds only Budi at
  // 8..12, yet Ani still becomes <PERSON_1> because the first step recorded it. In
  // drawn_value_that_is_taken_drawn_again, Budi draws Dewi, which already stands for Ani, so the
  // operator is asked again and gives Sari.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store and the anonymizer are created once per case and shared by its steps, so later
    // steps see what earlier steps recorded.
    MappingStore store(c.skip);
    const TextAnonymizer anonymizer(c.operators, store, c.skip);
    for (const Step& step : c.steps) {
      const analysis::Subject subject(step.text);
      const std::u32string out =
          anonymizer.Anonymize(FixedAnalysis(step.findings), subject, step.text, c.strategy);
      EXPECT_EQ(U8(out), step.out);
      // Each output must deanonymize back to the text of its step.
      EXPECT_EQ(U8(store.Deanonymize(out)), U8(step.text));
    }
    // After all steps, the store must hold exactly the expected pairs, with nothing extra.
    EXPECT_EQ(Flatten(store.Data()), c.after);
  }
}

// Matching reads the subject, where a lone surrogate is U+FFFD; the text
// that is rebuilt keeps the caller's code points.
TEST(TextAnonymizerTest, RebuildsTheCallersText) {
  // 0xD800 is a lone surrogate that the Subject turns into U+FFFD, which is why the assertion
  // below holds. The substitution keeps one code point for one, so the finding at 2..5 covers Ani
  // in both texts.
  const std::u32string text = std::u32string(1, char32_t{0xD800}) + U" Ani";
  const analysis::Subject subject(text);
  ASSERT_NE(subject.text(), text);
  MappingStore store;
  const OperatorTable operators;
  const std::u32string out = TextAnonymizer(operators, store, false)
                                 .Anonymize(FixedAnalysis({R("PERSON", 2, 5)}), subject, text,
                                            ConflictResolution::kMergeSimilarOrContained);
  // The surrogate survives in the output, so the rebuilt text comes from the caller's text and not
  // from the subject.
  EXPECT_EQ(out, std::u32string(1, char32_t{0xD800}) + U" <PERSON_1>");
}

// An analysis given as a function is asked with the analysed subject and its
// findings are used.
TEST(FunctionAnalysisTest, IsAskedWithTheSubject) {
  const std::u32string text = std::u32string(1, char32_t{0xD800}) + U" Ani";
  const analysis::Subject subject(text);
  std::u32string seen;
  // The lambda captures seen by reference to record the text it was asked about.
  const FunctionAnalysis analysis([&](const analysis::Subject& asked) {
    seen = std::u32string(asked.text());
    return std::vector<RecognizerResult>{R("PERSON", 2, 5)};
  });
  MappingStore store;
  const OperatorTable operators;
  const std::u32string out =
      TextAnonymizer(operators, store, false)
          .Anonymize(analysis, subject, text, ConflictResolution::kMergeSimilarOrContained);
  EXPECT_EQ(out, std::u32string(1, char32_t{0xD800}) + U" <PERSON_1>");
  // The function was given the subject's text, with U+FFFD, and not the caller's raw text.
  EXPECT_EQ(seen, std::u32string(subject.text()));
}

// A fault in any step records nothing.
TEST(TextAnonymizerTest, FaultsLeaveTheStoreEmpty) {
  Operator failing;
  failing.kind = OperatorKind::kCustom;
  // This operator throws on any input, to check that a failing replacement records nothing.
  failing.custom = [](std::u32string_view) -> std::u32string { throw std::runtime_error("x"); };
  // In finding_outside_the_text, the valid 0..3 finding is also not recorded, because 2..9 fails
  // the whole call. In operator_fails, PERSON has no entry of its own, so the DEFAULT entry is
  // used, as in the worked example with a default operator.
  const struct {
    const char* name;
    std::vector<RecognizerResult> findings;
    bool analysis_fails;
    OperatorTable operators;
    bool invalid_argument;  // else runtime_error
  } cases[] = {
      {"finding_outside_the_text", {R("PERSON", 0, 3), R("PERSON", 2, 9)}, false, {}, true},
      {"analysis_fails", {}, true, {}, false},
      {"operator_fails", {R("PERSON", 0, 3)}, false, {{"DEFAULT", failing}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u32string text = U"Ani";
    const analysis::Subject subject(text);
    MappingStore store;
    const TextAnonymizer anonymizer(c.operators, store, false);
    const FixedAnalysis analysis(c.findings, c.analysis_fails);
    auto run = [&] {
      anonymizer.Anonymize(analysis, subject, text, ConflictResolution::kMergeSimilarOrContained);
    };
    if (c.invalid_argument) {
      EXPECT_THROW(run(), std::invalid_argument);
    } else {
      EXPECT_THROW(run(), std::runtime_error);
    }
    // After every kind of fault, the store must still be empty.
    EXPECT_TRUE(store.Empty());
  }
}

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
    // Results are reduced to tuples of type, start and end for one comparison per case.
    for (const auto& r : RemoveConflictsAndMerge(c.text, c.in, c.strategy)) {
      out.emplace_back(r.entity_type, r.start, r.end);
    }
    EXPECT_EQ(out, c.out);
  }
  // A finding that ends at 9 in a three-character text is rejected.
  EXPECT_THROW(
      RemoveConflictsAndMerge(U"abc", {R("A", 1, 9)}, ConflictResolution::kMergeSimilarOrContained),
      std::invalid_argument);
}

// Findings and replacements arrive in any order; each is paired with the
// replacement that starts where it starts, after a stable sort of both.
TEST(RecordEngineRunTest, PairsByStartAndRestores) {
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
    // The engine text is empty, yet the expected outputs are full, so the result is built from the
    // original text and the items.
    EngineResult replaced{U"", c.items};
    const std::u32string out = RecordEngineRun(store, text, c.findings, replaced, false);
    EXPECT_EQ(U8(out), c.out);
    EXPECT_EQ(U8(store.Deanonymize(out)), U8(text));
  }
  MappingStore store;
  // A finding with no item to pair it with is rejected with invalid_argument.
  EXPECT_THROW(RecordEngineRun(store, text, {R("PERSON", 0, 3)}, EngineResult{}, false),
               std::invalid_argument);
}

}  // namespace
}  // namespace zp::anonymization
