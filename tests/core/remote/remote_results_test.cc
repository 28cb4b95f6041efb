/*
 * Tests for turning remote findings into recognizer results. NerResults builds one explanation per
 * finding by calling the given callback with the finding's type. ProsaResults gives every finding
 * kProsaDefaultScore and no explanation. ConvertsInCore is true only when every flag in its list
 * is true. ExpectResult gathers the checks that both kinds of result share.
 */
#include "remote/remote_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zp::remote {
namespace {

using analysis::RecognitionMetadata;

// Checks what every remote result carries: the finding's type and span, the
// score, and the type under "name" as its only metadata.
void ExpectResult(const analysis::RecognizerResult& r, const std::string& entity_type,
                  int64_t start, int64_t end, double score) {
  EXPECT_EQ(r.entity_type, entity_type);
  EXPECT_EQ(r.start, start);
  EXPECT_EQ(r.end, end);
  EXPECT_EQ(r.score, score);
  // The metadata is compared as a whole, so any key added next to "name" makes this check fail.
  RecognitionMetadata name_only;
  name_only.Set("name", entity_type);
  EXPECT_EQ(r.recognition_metadata, name_only);
}

TEST(NerResultsTest, EachFindingKeepsItsSpanScoreAndExplanation) {
  const std::vector<NerFinding> findings = {
      {"PERSON", 0, 4, 0.9}, {"EMAIL_ADDRESS", 10, 22, 0.0}, {"PERSON", 30, 34, 1.0}};
  std::vector<std::string> asked;
  const auto results = NerResults(findings, "Ner", [&](std::string_view type) {
    asked.emplace_back(type);
    return "found " + std::string(type);
  });
  ASSERT_EQ(results.size(), findings.size());
  for (size_t i = 0; i < findings.size(); ++i) {
    const NerFinding& f = findings[i];
    const analysis::RecognizerResult& r = results[i];
    SCOPED_TRACE(i);
    ExpectResult(r, f.entity_type, f.start, f.end, f.score);
    ASSERT_NE(r.analysis_explanation, nullptr);
    EXPECT_EQ(r.analysis_explanation->recognizer, "Ner");
    EXPECT_EQ(r.analysis_explanation->original_score, f.score);
    EXPECT_EQ(r.analysis_explanation->textual_explanation, "found " + f.entity_type);
    // Each result holds its own explanation object, even when two findings have the same type.
    if (i > 0) {
      EXPECT_NE(r.analysis_explanation, results[i - 1].analysis_explanation);
    }
  }
  // The callback runs once per finding, in finding order, repeated types included, rather than
  // once per distinct type.
  EXPECT_EQ(asked, (std::vector<std::string>{"PERSON", "EMAIL_ADDRESS", "PERSON"}));
}

TEST(NerResultsTest, NoFindingsAskNothing) {
  int asked = 0;
  // An empty list of findings gives no results and never calls the callback.
  EXPECT_TRUE(NerResults({}, "Ner", [&](std::string_view) {
                ++asked;
                return std::string();
              }).empty());
  EXPECT_EQ(asked, 0);
}

TEST(ProsaResultsTest, EachFindingGetsTheDefaultScoreAndNoExplanation) {
  const std::vector<ProsaFinding> findings = {
      {"PERSON", 0, 4}, {"LOCATION", 5, 12}, {"ORGANIZATION", 12, 12}};
  const auto results = ProsaResults(findings);
  ASSERT_EQ(results.size(), findings.size());
  for (size_t i = 0; i < findings.size(); ++i) {
    const ProsaFinding& f = findings[i];
    const analysis::RecognizerResult& r = results[i];
    SCOPED_TRACE(i);
    ExpectResult(r, f.entity_type, f.start, f.end, kProsaDefaultScore);
    EXPECT_EQ(r.analysis_explanation, nullptr);
  }
}

TEST(ConvertsInCoreTest, OnlyWhenEveryConversionIsTheBasesOwn) {
  const struct {
    const char* name;
    bool kept_first, kept_second, in_core;
  } cases[] = {
      {"both kept", true, true, true},
      {"first replaced", false, true, false},
      {"second replaced", true, false, false},
      {"both replaced", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each flag stands for one conversion, and true means the base's own conversion was kept. The
    // single-element lists below show that the result is then just that one flag.
    EXPECT_EQ(ConvertsInCore({c.kept_first, c.kept_second}), c.in_core);
  }
  EXPECT_TRUE(ConvertsInCore({true}));
  EXPECT_FALSE(ConvertsInCore({false}));
}

}  // namespace
}  // namespace zp::remote
