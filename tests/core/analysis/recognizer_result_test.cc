// Findings that share an explanation or metadata only to save memory: each
// change stays with the finding it was made on.
#include "analysis/recognizer_result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zp::analysis {
namespace {

std::vector<RecognizerResult> ThreeSharing(bool economy) {
  auto explanation = std::make_shared<AnalysisExplanation>("Rec", 0.4);
  RecognitionMetadata metadata;
  metadata.Set("recognizer_name", std::string("Rec"));
  std::vector<RecognizerResult> out(3);
  for (RecognizerResult& r : out) {
    r.analysis_explanation = explanation;
    r.explanation_shared = economy;
    r.recognition_metadata = metadata;
  }
  return out;
}

TEST(RecognizerResultTest, OwnExplanationCopiesOnlyWhatIsSharedForEconomy) {
  std::vector<RecognizerResult> results = ThreeSharing(true);
  const AnalysisExplanation* shared = results[0].analysis_explanation.get();
  OwnExplanation(results[0])->SetImprovedScore(0.9);
  EXPECT_NE(results[0].analysis_explanation.get(), shared);
  EXPECT_EQ(results[1].analysis_explanation->score, 0.4);
  EXPECT_FALSE(results[0].explanation_shared);
  // Asked again, the finding keeps the copy it has.
  const AnalysisExplanation* own = results[0].analysis_explanation.get();
  EXPECT_EQ(OwnExplanation(results[0]).get(), own);
  // The last holder needs no copy.
  OwnExplanation(results[1]);
  EXPECT_EQ(OwnExplanation(results[2]).get(), shared);

  // Sharing that was meant stays.
  std::vector<RecognizerResult> meant = ThreeSharing(false);
  EXPECT_EQ(OwnExplanation(meant[0]).get(), meant[1].analysis_explanation.get());
}

TEST(RecognizerResultTest, UnshareExplanationsLeavesEconomyToOwnExplanation) {
  std::vector<RecognizerResult> meant = ThreeSharing(false);
  UnshareExplanations(meant);
  EXPECT_NE(meant[0].analysis_explanation, meant[1].analysis_explanation);
  EXPECT_NE(meant[1].analysis_explanation, meant[2].analysis_explanation);
  std::vector<RecognizerResult> economy = ThreeSharing(true);
  UnshareExplanations(economy);
  EXPECT_EQ(economy[0].analysis_explanation, economy[2].analysis_explanation);
}

TEST(RecognizerResultTest, MetadataCopiesChangeApart) {
  std::vector<RecognizerResult> results = ThreeSharing(true);
  results[0].recognition_metadata.Set("extra", true);
  results[1].recognition_metadata.Set("recognizer_name", std::string("Other"));
  EXPECT_TRUE(results[2].recognition_metadata.Erase("recognizer_name"));
  EXPECT_FALSE(results[2].recognition_metadata.Erase("recognizer_name"));
  EXPECT_EQ(results[0].recognition_metadata.size(), 2u);
  EXPECT_EQ(std::get<std::string>(*results[0].recognition_metadata.Find("recognizer_name")), "Rec");
  EXPECT_EQ(std::get<std::string>(*results[1].recognition_metadata.Find("recognizer_name")),
            "Other");
  EXPECT_TRUE(results[2].recognition_metadata.empty());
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
