// Findings that share an explanation or metadata only to save memory: each
// change stays with the finding it was made on.
#include "analysis/recognizer_result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zp::analysis {
namespace {

// All three results point at one explanation. With economy set, explanation_shared marks the
// sharing as done only to save memory, which lets OwnExplanation copy before a change. Metadata is
// assigned to each result in turn.
std::vector<RecognizerResult> ThreeSharing(bool economy) {
  auto explanation = std::make_shared<AnalysisExplanation>("Rec", 0.4);
  RecognitionMetadata metadata;
  metadata.Set("recognizer_name", std::string("Rec"));
  // Three default-constructed results, filled in by the loop below.
  std::vector<RecognizerResult> out(3);
  for (RecognizerResult& r : out) {
    r.analysis_explanation = explanation;
    r.explanation_shared = economy;
    r.recognition_metadata = metadata;
  }
  return out;
}

RecognizerResult Finding(std::string type, int64_t start, int64_t end, double score) {
  RecognizerResult r;
  r.entity_type = std::move(type);
  r.start = start;
  r.end = end;
  r.score = score;
  return r;
}

TEST(RecognizerResultTest, SharedLengthOfTwoSpans) {
  struct Case {
    const char* name;
    int64_t a_start, a_end, b_start, b_end;
    int64_t expected;
  };
  // SharedLength is the length of the intersection: [0,5) and [3,8) share [3,5), which is 2.
  // Touching spans share 0, and an empty span inside another adds nothing.
  const Case cases[] = {
      {"apart", 0, 3, 5, 8, 0},         {"touching", 0, 3, 3, 6, 0},
      {"overlapping", 0, 5, 3, 8, 2},   {"one inside the other", 2, 4, 0, 9, 2},
      {"the same span", 1, 6, 1, 6, 5}, {"empty inside", 4, 4, 0, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecognizerResult a = Finding("X", c.a_start, c.a_end, 1.0);
    const RecognizerResult b = Finding("Y", c.b_start, c.b_end, 1.0);
    EXPECT_EQ(a.SharedLength(b), c.expected);
    // Each case is checked in both directions, so the result must not depend on which finding is
    // asked.
    EXPECT_EQ(b.SharedLength(a), c.expected);
  }
}

TEST(RecognizerResultTest, SameFindingIsTypeSpanAndScore) {
  struct Case {
    const char* name;
    RecognizerResult other;
    bool expected;
  };
  const RecognizerResult base = Finding("EMAIL", 2, 9, 0.5);
  RecognizerResult explained = base;
  explained.analysis_explanation = std::make_shared<AnalysisExplanation>("Rec", 0.4);
  explained.recognition_metadata.Set("recognizer_name", std::string("Rec"));
  const Case cases[] = {
      {"the same", Finding("EMAIL", 2, 9, 0.5), true},
      {"another explanation and metadata", explained, true},
      {"another type", Finding("URL", 2, 9, 0.5), false},
      {"another start", Finding("EMAIL", 3, 9, 0.5), false},
      {"another end", Finding("EMAIL", 2, 8, 0.5), false},
      {"another score", Finding("EMAIL", 2, 9, 0.6), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SameFinding compares only type, start, end and score; a different explanation and metadata
    // still count as the same finding.
    EXPECT_EQ(base.SameFinding(c.other), c.expected);
  }
}

TEST(RecognizerResultTest, OwnExplanationCopiesOnlyWhatIsSharedForEconomy) {
  std::vector<RecognizerResult> results = ThreeSharing(true);
  const AnalysisExplanation* shared = results[0].analysis_explanation.get();
  // With economy sharing, OwnExplanation swaps in a private copy and clears explanation_shared.
  // Raising the score on it leaves the other two at 0.4.
  OwnExplanation(results[0])->SetImprovedScore(0.9);
  EXPECT_NE(results[0].analysis_explanation.get(), shared);
  EXPECT_EQ(results[1].analysis_explanation->score, 0.4);
  EXPECT_FALSE(results[0].explanation_shared);
  // Asked again, the finding keeps the copy it has.
  const AnalysisExplanation* own = results[0].analysis_explanation.get();
  // A second call returns the copy already held, without making another.
  EXPECT_EQ(OwnExplanation(results[0]).get(), own);
  // The last holder needs no copy.
  OwnExplanation(results[1]);
  // results[1] took its own copy, so results[2] ends up as the only holder of the original and
  // gets it back unchanged.
  EXPECT_EQ(OwnExplanation(results[2]).get(), shared);

  // Sharing that was meant stays.
  std::vector<RecognizerResult> meant = ThreeSharing(false);
  // When explanation_shared is false, OwnExplanation returns the shared object itself, so a change
  // through it reaches every holder.
  EXPECT_EQ(OwnExplanation(meant[0]).get(), meant[1].analysis_explanation.get());
}

TEST(RecognizerResultTest, UnshareExplanationsLeavesEconomyToOwnExplanation) {
  std::vector<RecognizerResult> meant = ThreeSharing(false);
  // UnshareExplanations gives each result of deliberate sharing its own explanation object.
  UnshareExplanations(meant);
  EXPECT_NE(meant[0].analysis_explanation, meant[1].analysis_explanation);
  EXPECT_NE(meant[1].analysis_explanation, meant[2].analysis_explanation);
  std::vector<RecognizerResult> economy = ThreeSharing(true);
  UnshareExplanations(economy);
  // Results shared only for economy keep one object here, and copying is left to OwnExplanation
  // when a change is made.
  EXPECT_EQ(economy[0].analysis_explanation, economy[2].analysis_explanation);
}

TEST(RecognizerResultTest, MetadataCopiesChangeApart) {
  std::vector<RecognizerResult> results = ThreeSharing(true);
  // Each Set or Erase below touches only the result it is called on, though all three started from
  // one metadata value.
  results[0].recognition_metadata.Set("extra", true);
  results[1].recognition_metadata.Set("recognizer_name", std::string("Other"));
  // Erase returns true when it removes the key and false once the key is gone.
  EXPECT_TRUE(results[2].recognition_metadata.Erase("recognizer_name"));
  EXPECT_FALSE(results[2].recognition_metadata.Erase("recognizer_name"));
  // results[0] keeps the original name and gains "extra", which makes two entries.
  EXPECT_EQ(results[0].recognition_metadata.size(), 2u);
  EXPECT_EQ(std::get<std::string>(*results[0].recognition_metadata.Find("recognizer_name")), "Rec");
  EXPECT_EQ(std::get<std::string>(*results[1].recognition_metadata.Find("recognizer_name")),
            "Other");
  EXPECT_TRUE(results[2].recognition_metadata.empty());
  // Metadata emptied by Erase compares equal to a default-constructed one.
  EXPECT_EQ(results[2].recognition_metadata, RecognitionMetadata());
  // Equal contents compare equal, shared or not.
  RecognitionMetadata a, b;
  a.Set("k", int64_t{1});
  b.Set("k", int64_t{1});
  EXPECT_EQ(a, b);
  b.Set("k", int64_t{2});
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace zp::analysis
