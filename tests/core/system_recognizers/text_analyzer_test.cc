/*
 * Tests the text analyzer, which adds system recognizers, a language pipeline, a context enhancer
 * and a length filter to the predefined recognizers. One shared analyzer, built once with default
 * settings, serves every analysis test. FindingsOf reduces its results to entity, matched text and
 * rounded score, so cases compare by value. The remaining tests check registration order and
 * languages, the enhancer's settings, refusal of unknown classes and languages, and two plain
 * decisions: AnalysisRunsInCore and CorePostSteps.
 */
#include "system_recognizers/text_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/length_filter.h"
#include "analysis/pipeline_nlp_engine.h"
#include "nlp/pipeline.h"
#include "predefined_recognizers/predefined_recognizers.h"
#include "text/code_points.h"

namespace zp::recognizers {
namespace {

// Built on first use and never deleted, so every test shares one loaded pipeline and no
// destruction order at exit comes into play.
const TextAnalyzer& Analyzer() {
  static const TextAnalyzer* analyzer = [] {
    auto nlp = std::make_shared<analysis::PipelineNlpEngine>(TextAnalyzerNlpModels());
    return new TextAnalyzer(TextAnalyzer::WithDefaults(std::move(nlp)));
  }();
  return *analyzer;
}

// The defaulted == lets EXPECT_EQ compare whole vectors of findings, and the << below lets gtest
// print a mismatch. Exact score equality is reliable only because FindingsOf rounds.
struct Finding {
  std::string entity;
  std::string text;
  double score;
  bool operator==(const Finding&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Finding& f) {
  return os << f.entity << " '" << f.text << "' " << f.score;
}

// The findings of `entity` in `utf8`, scores rounded to two places.
std::vector<Finding> FindingsOf(const std::vector<analysis::RecognizerResult>& results,
                                const std::u32string& text, const std::string& entity) {
  std::vector<Finding> out;
  for (const auto& r : results) {
    // Results of other entities are skipped, so each case sees only the entity it asks about.
    if (r.entity_type != entity) continue;
    // start and end are code-point offsets, so the substring is taken from the u32string before
    // converting to UTF-8. Rounding makes a score such as 0.9500000001 equal 0.95.
    out.push_back({r.entity_type, text::ToUtf8(text.substr(r.start, r.end - r.start)),
                   std::round(r.score * 100) / 100});
  }
  return out;
}

// The expected order is the thirteen system recognizers for "en", then the same thirteen for "id",
// then Email and Phone for "id" only: 28 in all.
TEST(TextAnalyzerTest, AddsEachSystemRecognizerPerLanguageThenEmailAndPhoneForIndonesian) {
  const std::vector<std::string> system = {"BankAccountNumberRecognizer",
                                           "BPJSNumberRecognizer",
                                           "IndonesianPhoneNumberRecognizer",
                                           "OrvaneEmployeeIdRecognizer",
                                           "FacebookAccountRecognizer",
                                           "FamilyCardNumberRecognizer",
                                           "KTPRecognizer",
                                           "LinkedinAccountRecognizer",
                                           "MoneyRecognizer",
                                           "NPWPRecognizer",
                                           "OrganizationNameRecognizer",
                                           "ProjectNameRecognizer",
                                           "CreditCardRecognizer"};
  std::vector<std::pair<std::string, std::string>> expected;
  for (const char* language : {"en", "id"}) {
    for (const auto& name : system) expected.emplace_back(name, language);
  }
  expected.emplace_back("EmailRecognizer", "id");
  expected.emplace_back("PhoneRecognizer", "id");

  const auto registry = DefaultRegistry();
  const size_t predefined = analysis::predefined::MakePredefinedRecognizers().size();
  // Predefined recognizers come first, so the added ones start at index predefined; the total also
  // proves nothing else was registered.
  ASSERT_EQ(registry->recognizers().size(), predefined + expected.size());
  std::vector<std::pair<std::string, std::string>> slots, registered;
  for (const auto& slot : TextAnalyzerRecognizers()) {
    slots.emplace_back(slot.class_name, slot.language);
  }
  for (size_t i = predefined; i < registry->recognizers().size(); ++i) {
    const auto& r = *registry->recognizers()[i];
    registered.emplace_back(r.name(), r.supported_language());
    // Every added recognizer must already be loaded when DefaultRegistry returns.
    EXPECT_TRUE(r.is_loaded()) << r.name();
  }
  // The slot list and the registry must match the expected list element by element and in order,
  // not merely as sets.
  EXPECT_EQ(slots, expected);
  EXPECT_EQ(registered, expected);
  EXPECT_EQ(registry->supported_languages(), (std::vector<std::string>{"en", "id"}));
}

TEST(TextAnalyzerTest, ConfiguresTheDefaultModelForEachLanguage) {
  std::vector<std::pair<std::string, std::string>> models;
  for (const auto& m : TextAnalyzerNlpModels()) models.emplace_back(m.language, m.model_name);
  // Both languages use the same default model name.
  const std::string model(nlp::kDefaultModelName);
  EXPECT_EQ(models,
            (std::vector<std::pair<std::string, std::string>>{{"en", model}, {"id", model}}));
}

TEST(TextAnalyzerTest, UnknownSlotClassIsRefused) {
  // An unknown class name throws out_of_range rather than yielding a null recognizer.
  EXPECT_THROW(MakeSlotRecognizer({"NoSuchRecognizer", "id"}), std::out_of_range);
}

TEST(TextAnalyzerTest, EnhancerUsesTheAnalyzersFactorAndFloor) {
  const auto enhancer = MakeTextAnalyzerEnhancer();
  // The factor and the floor are the analyzer's own values, while the prefix count stays at the
  // EnhancerSettings default.
  EXPECT_DOUBLE_EQ(enhancer->settings().context_similarity_factor, 0.45);
  EXPECT_DOUBLE_EQ(enhancer->settings().min_score_with_context_similarity, 0.46);
  EXPECT_EQ(enhancer->settings().context_prefix_count,
            analysis::EnhancerSettings{}.context_prefix_count);
  EXPECT_EQ(enhancer->max_phrase_words(), 3);
}

// Context raises a score by the factor, or to the floor, and the default
// threshold drops what no context raised.
TEST(TextAnalyzerTest, FindsWithTheAnalyzersScores) {
  // Each case analyzes its text with the default Indonesian request and compares only findings of
  // its entity. With context, the KTP score of 0.5 gains the factor 0.45 to reach 0.95. A bank
  // account number alone is dropped, and context lifts it only to the floor 0.46.
  const struct {
    const char* name;
    std::string text;
    std::string entity;
    std::vector<Finding> found;
  } cases[] = {
      {"ktp alone", "3201014101900001", "ID_KTP", {{"ID_KTP", "3201014101900001", 0.5}}},
      {"ktp with context",
       "NIK saya 3201014101900001",
       "ID_KTP",
       {{"ID_KTP", "3201014101900001", 0.95}}},
      {"bank account alone", "1234567890", "BANK_ACCOUNT", {}},
      {"bank account raised to the floor",
       "nomor rekening 1234567890",
       "BANK_ACCOUNT",
       {{"BANK_ACCOUNT", "1234567890", 0.46}}},
      {"money symbol", "Rp 7.500.000", "MONEY", {{"MONEY", "Rp 7.500.000", 0.7}}},
      {"organization",
       "PT Maju Bersama",
       "ORGANIZATION",
       {{"ORGANIZATION", "PT Maju Bersama", 0.95}}},
      {"card alone", "4111 1111 1111 1111", "CREDIT_CARD", {}},
      {"card with context",
       "kartu kredit 4111 1111 1111 1111",
       "CREDIT_CARD",
       {{"CREDIT_CARD", "4111 1111 1111 1111", 0.65}}},
      {"e-mail in indonesian",
       "Surel budi@example.com",
       "EMAIL_ADDRESS",
       {{"EMAIL_ADDRESS", "budi@example.com", 1.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Decoded once, so the same code points feed both the analysis and FindingsOf's offsets.
    const std::u32string text = text::FromUtf8(c.text);
    const analysis::Subject subject(text);
    EXPECT_EQ(
        FindingsOf(Analyzer().Analyze(subject, TextAnalyzer::DefaultRequest("id")), text, c.entity),
        c.found);
  }
}

TEST(TextAnalyzerTest, DropsWhatTheLengthFilterRefuses) {
  // Repeated words reach at least 150 characters, so one organization finding is long enough for
  // the length filter to refuse it. The short name that follows gives a finding it keeps.
  std::string long_name = "PT";
  while (long_name.size() < 150) long_name += " Maju";
  const std::u32string text = text::FromUtf8(long_name + ", lalu PT Sinar Jaya.");
  const analysis::Subject subject(text);
  analysis::AnalyzeRequest request = TextAnalyzer::DefaultRequest("id");
  // Only organizations are asked for, with threshold 0, so no finding is lost to its score and the
  // filter alone explains any difference.
  request.entities = std::vector<std::string>{"ORGANIZATION"};
  request.score_threshold = 0.0;
  // The engine's output is unfiltered; the analyzer's own result must equal it after
  // ApplyLengthFilter.
  const auto engine_found = Analyzer().engine().Analyze(subject, request);
  const auto found = Analyzer().Analyze(subject, request);
  // Guards the premise: if no finding were refused, the comparison below would prove nothing about
  // filtering.
  ASSERT_TRUE(std::any_of(engine_found.begin(), engine_found.end(), [](const auto& r) {
    return !analysis::PassesLengthFilter(r);
  })) << "the case needs a finding the filter drops";
  std::vector<analysis::RecognizerResult> kept = engine_found;
  analysis::ApplyLengthFilter(kept);
  // The short name must survive, so an analyzer that dropped every finding would not pass.
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(FindingsOf(found, text, "ORGANIZATION"), FindingsOf(kept, text, "ORGANIZATION"));
}

// "xx" is neither "en" nor "id", and the analyzer throws invalid_argument for it instead of
// returning no findings.
TEST(TextAnalyzerTest, RefusesALanguageItDoesNotServe) {
  const analysis::Subject subject(std::u32string(U"teks"));
  EXPECT_THROW(Analyzer().Analyze(subject, TextAnalyzer::DefaultRequest("xx")),
               std::invalid_argument);
}

TEST(TextAnalyzerTest, RunsInTheCoreOnlyWhenNothingOfTheCallersMustSeeIt) {
  struct Case {
    const char* name;
    AnalysisCall call;
    bool in_core;
  };
  // Only the call with every flag left false runs in the core; each flag alone, and all of them
  // together, take it out.
  const Case cases[] = {
      {"all the system's own", {}, true},
      {"text not str", {.text_is_not_str = true}, false},
      {"further keywords", {.extra_keywords = true}, false},
      {"analyze overridden", {.analyze_overridden = true}, false},
      {"engine overridden", {.engine_overridden = true}, false},
      {"everything foreign", {true, true, true, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnalysisRunsInCore(c.call), c.in_core);
  }
}

TEST(TextAnalyzerTest, RunsTheLeadingLengthFiltersInTheCore) {
  constexpr PostStep kFilter = PostStep::kLengthFilter;
  constexpr PostStep kOther = PostStep::kOther;
  struct Case {
    const char* name;
    std::vector<PostStep> steps;
    size_t in_core;
  };
  // CorePostSteps counts the length filters at the front of the list and stops at the first other
  // step. So {kFilter, kOther, kFilter} gives 1, and {kOther, kFilter} gives 0.
  const Case cases[] = {
      {"no step", {}, 0},
      {"the filter alone", {kFilter}, 1},
      {"the filter twice", {kFilter, kFilter}, 2},
      {"another step alone", {kOther}, 0},
      {"another step after the filter", {kFilter, kOther}, 1},
      {"the filter after another step", {kOther, kFilter}, 0},
      {"the filter around another step", {kFilter, kOther, kFilter}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CorePostSteps(c.steps), c.in_core);
  }
}

}  // namespace
}  // namespace zp::recognizers
