/*
 * Exercises AnalyzerEngine with a fixture of two fixed recognizers over one short text. The code
 * recognizer reports two CODE spans and a WORD span. The account recognizer reports one ACCOUNT
 * span and has the context word "rekening". BlankNlpEngine tokenizes on blanks and counts its
 * calls, so tests can see when processing or named-entity extraction was skipped. Each test builds
 * an engine over the shared registry and NLP engine, runs Analyze, and reduces the results with
 * Describe to entity, covered text and rounded score.
 */
#include "analysis/analyzer_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/entity_recognizer.h"
#include "analysis/lemma_context_enhancer.h"
#include "analysis/nlp_engine.h"
#include "analysis/recognizer_registry.h"
#include "blank_tokens.h"
#include "nlp/lower_case.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace {

// Tokens are blank-separated runs; lemmas are their lower-cased text and all
// of them are keywords. Counts its runs so tests can see when it was skipped.
class BlankNlpEngine : public NlpEngine {
 public:
  // Lower-cased token texts serve as both the keywords and the lemmas, because BlankTokens takes
  // keywords before lemmas. A context word therefore matches its token whatever the token's case
  // in the text.
  nlp::NlpArtifacts Process(std::u32string_view text, const std::string& language,
                            bool named_entities) const override {
    ++calls;
    if (named_entities) ++entity_calls;
    std::vector<std::u32string> lemmas = test_support::BlankTokens(text).LemmaStrings();
    for (auto& l : lemmas) l = nlp::ToLower(l);
    nlp::NlpArtifacts a = test_support::BlankTokens(text, lemmas, lemmas);
    a.language = language;
    return a;
  }
  bool ServesLanguage(const std::string&) const override { return true; }
  // Mutable because Process is const; tests reset these between cases and read them after Analyze.
  mutable std::atomic<int> calls{0};
  mutable std::atomic<int> entity_calls{0};
};

// One finding to report, with start and end as code-point offsets into the text, end exclusive.
struct Span {
  std::string entity;
  int64_t start, end;
  double score;
};

// Reports fixed findings, whatever the text.
class FixedRecognizer : public EntityRecognizer {
 public:
  // Passes a fixed version string to the base; the language defaults to "en" and the context words
  // default to none.
  FixedRecognizer(std::string name, std::vector<std::string> entities, std::vector<Span> spans,
                  std::vector<std::string> context = {}, std::string language = "en")
      : EntityRecognizer(std::move(entities), std::move(name), std::move(language), "0.0.1",
                         std::move(context)),
        spans_(std::move(spans)) {}

  // Ignores the subject, entities, artifacts and options, and returns the spans in the order
  // given. Results within one recognizer therefore keep span order, and calls shows whether the
  // engine ran this recognizer at all.
  std::vector<RecognizerResult> Analyze(const Subject&, const std::vector<std::string>&,
                                        const nlp::NlpArtifacts*, const AnalyzeOptions&) override {
    ++calls;
    std::vector<RecognizerResult> out;
    for (const auto& s : spans_) {
      RecognizerResult r;
      r.entity_type = s.entity;
      r.start = s.start;
      r.end = s.end;
      r.score = s.score;
      // The explanation carries the recognizer's name and the raw score as reported, before any
      // context raise.
      r.analysis_explanation = std::make_shared<AnalysisExplanation>(name(), s.score);
      // With stamps_id off, findings carry no name or identifier metadata, so a test can check
      // that the engine fills in the identifier itself.
      if (stamps_id) {
        r.recognition_metadata.Set(std::string(kRecognizerNameKey), name());
        r.recognition_metadata.Set(std::string(kRecognizerIdentifierKey), id());
      }
      out.push_back(std::move(r));
    }
    return out;
  }
  int calls = 0;
  // Whether findings name their recognizer, as the engine's own do.
  bool stamps_id = true;

 private:
  std::vector<Span> spans_;
};

using Found = std::tuple<std::string, std::string, double>;  // entity, text, score

// Turns each result into entity, the UTF-8 text of [start, end) and the score rounded to three
// places; a raised 0.3 + 0.45 compares equal to 0.75.
std::vector<Found> Describe(const std::vector<RecognizerResult>& results,
                            std::u32string_view text) {
  std::vector<Found> out;
  for (const auto& r : results) {
    // Scores rounded so that sums like 0.3 + 0.45 compare cleanly.
    out.emplace_back(r.entity_type, text::ToUtf8(text.substr(r.start, r.end - r.start)),
                     std::round(r.score * 1000) / 1000);
  }
  return out;
}

// The tests expect a supported 0.3 finding to come out at 0.75, which is the 0.45 factor added;
// 0.75 also clears the 0.46 minimum.
std::shared_ptr<const ContextAwareEnhancer> TextAnalyzerEnhancer() {
  EnhancerSettings s;
  s.context_similarity_factor = 0.45;
  s.min_score_with_context_similarity = 0.46;
  return std::make_shared<LemmaContextEnhancer>(s, 3);
}

// Tokens at offsets 0, 5, 9, 14 and 23.
constexpr std::u32string_view kText = U"kode ABC ABCD rekening 1234567890";

class AnalyzerEngineTest : public ::testing::Test {
 protected:
  // Registration order is codes then accounts, so the results list the three code findings, in
  // span order, before the account finding.
  void SetUp() override {
    nlp_ = std::make_shared<BlankNlpEngine>();
    registry_ = std::make_shared<RecognizerRegistry>();
    codes_ = std::make_shared<FixedRecognizer>(
        "CodeRecognizer", std::vector<std::string>{"CODE", "WORD"},
        std::vector<Span>{{"CODE", 5, 8, 0.5}, {"CODE", 9, 13, 0.4}, {"WORD", 0, 4, 0.2}});
    accounts_ = std::make_shared<FixedRecognizer>(
        "AccountRecognizer", std::vector<std::string>{"ACCOUNT"},
        std::vector<Span>{{"ACCOUNT", 23, 33, 0.3}}, std::vector<std::string>{"rekening"});
    registry_->AddRecognizer(codes_);
    registry_->AddRecognizer(accounts_);
  }

  // Supports only "en" and "id". Engines share the registry pointer, so registry changes made
  // after an engine is built are seen by its later Analyze calls.
  AnalyzerEngine Engine(double default_threshold = 0.0,
                        std::shared_ptr<const ContextAwareEnhancer> enhancer = nullptr) {
    return AnalyzerEngine(registry_, nlp_, {"en", "id"}, std::move(enhancer), default_threshold);
  }

  // The Subject gets its own copy of the text; Describe slices the same text by each result's
  // offsets.
  std::vector<Found> Run(const AnalyzerEngine& engine, const AnalyzeRequest& request,
                         std::u32string_view text = kText) {
    Subject subject{std::u32string(text)};
    return Describe(engine.Analyze(subject, request), text);
  }

  // Only the language is set; every other request field keeps its default.
  static AnalyzeRequest Request(std::string language = "en") {
    AnalyzeRequest r;
    r.language = std::move(language);
    return r;
  }

  std::shared_ptr<BlankNlpEngine> nlp_;
  std::shared_ptr<RecognizerRegistry> registry_;
  std::shared_ptr<FixedRecognizer> codes_;
  std::shared_ptr<FixedRecognizer> accounts_;
};

// "fr" has a recognizer but is not in the engine's list. "", "EN" and "en " show that the language
// must match exactly, with no case folding or trimming.
TEST_F(AnalyzerEngineTest, RefusesLanguagesItDoesNotServe) {
  // A recognizer of the language does not make the engine serve it.
  registry_->AddRecognizer(
      std::make_shared<FixedRecognizer>("FrenchRecognizer", std::vector<std::string>{"CODE"},
                                        std::vector<Span>{}, std::vector<std::string>{}, "fr"));
  const auto engine = Engine();
  for (const char* language : {"fr", "", "EN", "en "}) {
    SCOPED_TRACE(language);
    Subject subject{std::u32string(kText)};
    try {
      engine.Analyze(subject, Request(language));
      // ADD_FAILURE is non-fatal, so the remaining languages are still tried.
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), std::string(kUnsupportedLanguage));
    }
  }
  // No recognizer ran, so the language is refused before recognition.
  EXPECT_EQ(codes_->calls, 0);
}

// Only the exact spellings "exact" and "regex" pass, as AllowList uses them; the empty string and
// any case or whitespace variant are refused.
TEST_F(AnalyzerEngineTest, RefusesUnknownAllowListMatch) {
  const auto engine = Engine();
  for (const char* match : {"fuzzy", "", "Exact", "REGEX", "exact "}) {
    SCOPED_TRACE(match);
    AnalyzeRequest request = Request();
    request.allow_list = std::vector<std::string>{"ABC"};
    request.allow_list_match = match;
    Subject subject{std::u32string(kText)};
    try {
      engine.Analyze(subject, request);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), std::string(kUnknownAllowListMatch));
    }
  }
}

TEST_F(AnalyzerEngineTest, ResultsInRegistrationOrder) {
  const auto engine = Engine();
  const std::vector<Found> codes_first = {{"CODE", "ABC", 0.5},
                                          {"CODE", "ABCD", 0.4},
                                          {"WORD", "kode", 0.2},
                                          {"ACCOUNT", "1234567890", 0.3}};
  EXPECT_EQ(Run(engine, Request()), codes_first);
  // Registered the other way round, the account finding comes first.
  registry_->RemoveRecognizer("CodeRecognizer");
  registry_->AddRecognizer(codes_);
  const std::vector<Found> accounts_first = {{"ACCOUNT", "1234567890", 0.3},
                                             {"CODE", "ABC", 0.5},
                                             {"CODE", "ABCD", 0.4},
                                             {"WORD", "kode", 0.2}};
  EXPECT_EQ(Run(engine, Request()), accounts_first);
}

// The call counts show that a recognizer whose entities do not meet the request is skipped
// entirely. Asking for WORD still runs the code recognizer, but its CODE findings are dropped. An
// empty list behaves like an unset one.
TEST_F(AnalyzerEngineTest, EntitiesFilter) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> entities;
    std::vector<Found> expected;
    int code_calls, account_calls;
  };
  const Case cases[] = {
      {"unset: every entity",
       std::nullopt,
       {{"CODE", "ABC", 0.5},
        {"CODE", "ABCD", 0.4},
        {"WORD", "kode", 0.2},
        {"ACCOUNT", "1234567890", 0.3}},
       1,
       1},
      {"one type of a two-type recognizer",
       std::vector<std::string>{"WORD"},
       {{"WORD", "kode", 0.2}},
       1,
       0},
      {"two types from two recognizers",
       std::vector<std::string>{"ACCOUNT", "CODE"},
       {{"CODE", "ABC", 0.5}, {"CODE", "ABCD", 0.4}, {"ACCOUNT", "1234567890", 0.3}},
       1,
       1},
      {"a type nobody finds", std::vector<std::string>{"EMAIL"}, {}, 0, 0},
      {"empty list: every entity, as unset",
       std::vector<std::string>{},
       {{"CODE", "ABC", 0.5},
        {"CODE", "ABCD", 0.4},
        {"WORD", "kode", 0.2},
        {"ACCOUNT", "1234567890", 0.3}},
       1,
       1},
  };
  const auto engine = Engine();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine and recognizers are reused across cases, so the counters are cleared for each
    // case.
    codes_->calls = accounts_->calls = 0;
    AnalyzeRequest request = Request();
    request.entities = c.entities;
    EXPECT_EQ(Run(engine, request), c.expected);
    EXPECT_EQ(codes_->calls, c.code_calls);
    EXPECT_EQ(accounts_->calls, c.account_calls);
  }
}

// A request in "id" runs only the "id" recognizer and an "en" request runs only the "en" ones, as
// the unchanged counts show.
TEST_F(AnalyzerEngineTest, OnlyRecognizersOfTheLanguageRun) {
  auto indonesian = std::make_shared<FixedRecognizer>(
      "IdRecognizer", std::vector<std::string>{"CODE"}, std::vector<Span>{{"CODE", 0, 4, 0.9}},
      std::vector<std::string>{}, "id");
  registry_->AddRecognizer(indonesian);
  const auto engine = Engine();
  EXPECT_EQ(Run(engine, Request("id")), (std::vector<Found>{{"CODE", "kode", 0.9}}));
  EXPECT_EQ(codes_->calls, 0);
  EXPECT_EQ(Run(engine, Request("en")).size(), 4u);
  EXPECT_EQ(indonesian->calls, 1);
}

TEST_F(AnalyzerEngineTest, ScoreThreshold) {
  struct Case {
    const char* name;
    double default_threshold;
    std::optional<double> threshold;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {
          "default 0 keeps everything",
          0.0,
          std::nullopt,
          {{"CODE", "ABC", 0.5},
           {"CODE", "ABCD", 0.4},
           {"WORD", "kode", 0.2},
           {"ACCOUNT", "1234567890", 0.3}},
      },
      {"default threshold applies",
       0.4,
       std::nullopt,
       {{"CODE", "ABC", 0.5}, {"CODE", "ABCD", 0.4}}},
      {"a score equal to the threshold stays", 0.0, 0.5, {{"CODE", "ABC", 0.5}}},
      {"request threshold replaces a higher default",
       0.9,
       0.3,
       {{"CODE", "ABC", 0.5}, {"CODE", "ABCD", 0.4}, {"ACCOUNT", "1234567890", 0.3}}},
      {"request threshold 0 replaces the default",
       0.9,
       0.0,
       {{"CODE", "ABC", 0.5},
        {"CODE", "ABCD", 0.4},
        {"WORD", "kode", 0.2},
        {"ACCOUNT", "1234567890", 0.3}}},
      {"above every score", 0.0, 0.51, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyzeRequest request = Request();
    request.score_threshold = c.threshold;
    // A new engine for each case, because the default threshold is fixed when the engine is built.
    EXPECT_EQ(Run(Engine(c.default_threshold), request), c.expected);
  }
}

TEST_F(AnalyzerEngineTest, ThresholdComesAfterTheContextRaise) {
  // The 0.46 threshold is above the raw 0.3 score, so the finding survives only if the context
  // raise comes first.
  const auto engine = Engine(0.46, TextAnalyzerEnhancer());
  AnalyzeRequest request = Request();
  request.entities = std::vector<std::string>{"ACCOUNT"};
  // "rekening" stands right before the number.
  EXPECT_EQ(Run(engine, request), (std::vector<Found>{{"ACCOUNT", "1234567890", 0.75}}));
  // Without the context word in the text the score stays 0.3 and is dropped.
  const std::u32string plain = U"kode ABC ABCD nomornya 1234567890";
  EXPECT_EQ(Run(engine, request, plain), std::vector<Found>{});
  // The caller's context words reach the enhancer, lower-cased.
  request.context = {"REKENING"};
  EXPECT_EQ(Run(engine, request, plain), (std::vector<Found>{{"ACCOUNT", "1234567890", 0.75}}));
}

// Exact matching compares the whole finding, case-sensitively and literally. Regex matching must
// cover the whole finding, ignores case, and anchors the whole alternation. A missing or empty
// allow list keeps everything.
TEST_F(AnalyzerEngineTest, AllowList) {
  struct Case {
    const char* name;
    std::string match;
    std::optional<std::vector<std::string>> allow;
    std::vector<std::string> kept;  // texts of the kept findings
  };
  const std::vector<std::string> all = {"ABC", "ABCD", "kode", "1234567890"};
  const Case cases[] = {
      {"no allow list", "exact", std::nullopt, all},
      {"empty allow list", "regex", std::vector<std::string>{}, all},
      {"exact removes equal text only",
       "exact",
       std::vector<std::string>{"ABC"},
       {"ABCD", "kode", "1234567890"}},
      {"exact is case-sensitive", "exact", std::vector<std::string>{"abc", "KODE"}, all},
      {"exact needs the whole finding", "exact", std::vector<std::string>{"ABCD 1", "AB", "123"},
       all},
      {"exact with several words",
       "exact",
       std::vector<std::string>{"kode", "1234567890"},
       {"ABC", "ABCD"}},
      {"exact takes regex characters literally", "exact", std::vector<std::string>{"ABC.", "\\d+"},
       all},
      {"regex must match the whole finding",
       "regex",
       std::vector<std::string>{"ABC"},
       {"ABCD", "kode", "1234567890"}},
      {"regex prefix alone is not enough", "regex", std::vector<std::string>{"AB", "123"}, all},
      {"regex inside the finding is not enough", "regex", std::vector<std::string>{"BCD", "kod"},
       all},
      {"regex with classes", "regex", std::vector<std::string>{"\\d+", "AB.."}, {"ABC", "kode"}},
      {"regex alternation is fully anchored",
       "regex",
       std::vector<std::string>{"ABC|zzz"},
       {"ABCD", "kode", "1234567890"}},
      {"regex ignores case by default",
       "regex",
       std::vector<std::string>{"abc"},
       {"ABCD", "kode", "1234567890"}},
  };
  const auto engine = Engine();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyzeRequest request = Request();
    request.allow_list = c.allow;
    request.allow_list_match = c.match;
    std::vector<std::string> kept;
    // Only the texts are compared, in result order, so this also checks that removal keeps the
    // order of the remaining findings.
    for (const auto& found : Run(engine, request)) kept.push_back(std::get<1>(found));
    EXPECT_EQ(kept, c.kept);
  }
}

// The spans are [0, 4) = "ABC\n" and [5, 8) = "ABC". Only the second is allowed away.
TEST_F(AnalyzerEngineTest, RegexAllowListRejectsTrailingNewline) {
  // Python's fullmatch does not let "ABC" match "ABC\n".
  registry_->RemoveRecognizer("CodeRecognizer");
  registry_->RemoveRecognizer("AccountRecognizer");
  registry_->AddRecognizer(std::make_shared<FixedRecognizer>(
      "LineRecognizer", std::vector<std::string>{"CODE"},
      std::vector<Span>{{"CODE", 0, 4, 0.5}, {"CODE", 5, 8, 0.5}}));
  AnalyzeRequest request = Request();
  request.allow_list = std::vector<std::string>{"ABC"};
  request.allow_list_match = "regex";
  const std::u32string text = U"ABC\n ABC";
  EXPECT_EQ(Run(Engine(), request, text), (std::vector<Found>{{"CODE", "ABC\n", 0.5}}));
}

TEST_F(AnalyzerEngineTest, GivenArtifactsReplaceThePipeline) {
  const auto engine = Engine(0.0, TextAnalyzerEnhancer());
  AnalyzeRequest request = Request();
  request.entities = std::vector<std::string>{"ACCOUNT"};
  Subject subject{std::u32string(kText)};
  // Default-constructed artifacts have no tokens or keywords.
  const nlp::NlpArtifacts none;
  const auto results = engine.Analyze(subject, request, &none);
  // Supplied artifacts, even empty ones, keep the engine from calling the NLP engine.
  EXPECT_EQ(nlp_->calls, 0);
  // Empty artifacts: nothing in the text can support the finding.
  EXPECT_EQ(Describe(results, kText), (std::vector<Found>{{"ACCOUNT", "1234567890", 0.3}}));
  // Without supplied artifacts the engine runs NLP once, finds "rekening" next to the number, and
  // the score rises to 0.75.
  EXPECT_EQ(Describe(engine.Analyze(subject, request), kText),
            (std::vector<Found>{{"ACCOUNT", "1234567890", 0.75}}));
  EXPECT_EQ(nlp_->calls, 1);
}

// Named entities are asked for when the entities are unset or empty, or include PERSON or
// DATE_TIME; an ACCOUNT-only request does not ask for them.
TEST_F(AnalyzerEngineTest, NamedEntitiesAreAskedForOnlyWhenATypeTheyGiveIsRequested) {
  struct Case {
    std::string name;
    std::optional<std::vector<std::string>> entities;
    bool named_entities;
  };
  const std::vector<Case> cases = {
      {"every type", std::nullopt, true},
      {"empty list", std::vector<std::string>{}, true},
      {"account only", std::vector<std::string>{"ACCOUNT"}, false},
      {"a person among others", std::vector<std::string>{"ACCOUNT", "PERSON"}, true},
      {"dates", std::vector<std::string>{"DATE_TIME"}, true},
  };
  const auto engine = Engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyzeRequest request = Request();
    request.entities = c.entities;
    nlp_->entity_calls = 0;
    // The counter is cleared per case, so each case counts exactly one Analyze call.
    engine.Analyze(Subject{std::u32string(kText)}, request);
    EXPECT_EQ(nlp_->entity_calls, c.named_entities ? 1 : 0);
  }
}

// The third case has no context words, so the score stays at 0.3, yet the identifier is still the
// caller's. In all cases the context raise and the identifier come from the recognizer that
// produced the finding.
TEST_F(AnalyzerEngineTest, FindingsWithoutIdentifierGetTheirRecognizers) {
  struct Case {
    const char* name;
    bool stamps_id;
    std::vector<std::string> context;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {"no identifier, context word near: raised",
       false,
       {"rekening"},
       {{"ACCOUNT", "1234567890", 0.75}}},
      {"own identifier kept, context word near: raised",
       true,
       {"rekening"},
       {{"ACCOUNT", "1234567890", 0.75}}},
      {"no identifier, no context words: unchanged", false, {}, {{"ACCOUNT", "1234567890", 0.3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto caller =
        std::make_shared<FixedRecognizer>("CallerRecognizer", std::vector<std::string>{"ACCOUNT"},
                                          std::vector<Span>{{"ACCOUNT", 23, 33, 0.3}}, c.context);
    caller->stamps_id = c.stamps_id;
    // Both are removed on each pass, so only this case's fresh recognizer reports ACCOUNT; the
    // code recognizer stays but is skipped by the ACCOUNT filter.
    registry_->RemoveRecognizer("AccountRecognizer");
    registry_->RemoveRecognizer("CallerRecognizer");
    registry_->AddRecognizer(caller);
    AnalyzeRequest request = Request();
    request.entities = std::vector<std::string>{"ACCOUNT"};
    Subject subject{std::u32string(kText)};
    const auto results = Engine(0.0, TextAnalyzerEnhancer()).Analyze(subject, request);
    EXPECT_EQ(Describe(results, kText), c.expected);
    // ASSERT rather than EXPECT, so results[0] is never read from an empty vector.
    ASSERT_EQ(results.size(), 1u);
    const MetadataValue* id = results[0].recognition_metadata.Find(kRecognizerIdentifierKey);
    ASSERT_NE(id, nullptr);
    // Even when the finding was not stamped, it ends up with this recognizer's identifier.
    EXPECT_EQ(std::get<std::string>(*id), caller->id());
  }
}

// A finding is dropped when another of its type contains or equals its span with a score at least
// as high. Identical spans leave one, the higher scored. Partial overlaps and findings of
// different types are never merged. Order of the survivors follows the recognizer's order.
TEST_F(AnalyzerEngineTest, FindingsAgainstAnotherOfTheirTypeAreMerged) {
  // "Rp346.000 0812-3456-7890": offsets 0-9 and 10-24.
  const std::u32string text = U"Rp346.000 0812-3456-7890";
  struct Case {
    const char* name;
    std::vector<Span> spans;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      {"same span twice: the higher score stays, wherever it stands",
       {{"PHONE", 10, 24, 0.7}, {"PHONE", 10, 24, 0.85}},
       {{"PHONE", "0812-3456-7890", 0.85}}},
      {"same span and score: one stays",
       {{"PHONE", 10, 24, 0.7}, {"PHONE", 10, 24, 0.7}},
       {{"PHONE", "0812-3456-7890", 0.7}}},
      {"contained, lower score: dropped",
       {{"MONEY", 0, 9, 0.7}, {"MONEY", 6, 9, 0.01}},
       {{"MONEY", "Rp346.000", 0.7}}},
      {"contained, equal score: dropped",
       {{"MONEY", 6, 9, 0.7}, {"MONEY", 0, 9, 0.7}},
       {{"MONEY", "Rp346.000", 0.7}}},
      {"sharing the start, contained: dropped",
       {{"MONEY", 0, 5, 0.5}, {"MONEY", 0, 9, 0.7}},
       {{"MONEY", "Rp346.000", 0.7}}},
      {"contained with a higher score: both stay",
       {{"MONEY", 0, 9, 0.4}, {"MONEY", 6, 9, 0.7}},
       {{"MONEY", "Rp346.000", 0.4}, {"MONEY", "000", 0.7}}},
      {"partial overlap: both stay",
       {{"MONEY", 0, 6, 0.7}, {"MONEY", 2, 9, 0.5}},
       {{"MONEY", "Rp346.", 0.7}, {"MONEY", "346.000", 0.5}}},
      {"contained in another type: both stay",
       {{"MONEY", 0, 9, 0.7},
        {"NUMBER", 6, 9, 0.3},
        {"PHONE", 10, 24, 0.7},
        {"NUMBER", 10, 24, 0.7}},
       {{"MONEY", "Rp346.000", 0.7},
        {"NUMBER", "000", 0.3},
        {"PHONE", "0812-3456-7890", 0.7},
        {"NUMBER", "0812-3456-7890", 0.7}}},
      {"nested three deep: the outer one stays",
       {{"MONEY", 6, 9, 0.2}, {"MONEY", 2, 9, 0.5}, {"MONEY", 0, 9, 0.7}},
       {{"MONEY", "Rp346.000", 0.7}}},
      {"a dropped middle one does not save the inner one",
       {{"MONEY", 0, 9, 0.9}, {"MONEY", 2, 9, 0.3}, {"MONEY", 6, 9, 0.5}},
       {{"MONEY", "Rp346.000", 0.9}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's PairRecognizer is removed too, so each case sees only its own spans.
    registry_->RemoveRecognizer("CodeRecognizer");
    registry_->RemoveRecognizer("AccountRecognizer");
    registry_->RemoveRecognizer("PairRecognizer");
    registry_->AddRecognizer(std::make_shared<FixedRecognizer>(
        "PairRecognizer", std::vector<std::string>{"MONEY", "PHONE", "NUMBER"}, c.spans));
    // The pair recognizer's declared types cover MONEY, PHONE and NUMBER.
    EXPECT_EQ(Run(Engine(), Request(), text), c.expected);
  }
}

// Removing the code recognizer leaves the account recognizer, then OuterRecognizer, so the inner
// finding is listed first.
TEST_F(AnalyzerEngineTest, MergingWeighsScoresAfterTheContextRaise) {
  // The outer finding's recognizer has no context words; the inner one's
  // context word "rekening" raises it from 0.3 to 0.75, past the outer 0.5.
  registry_->RemoveRecognizer("CodeRecognizer");
  registry_->AddRecognizer(
      std::make_shared<FixedRecognizer>("OuterRecognizer", std::vector<std::string>{"ACCOUNT"},
                                        std::vector<Span>{{"ACCOUNT", 14, 33, 0.5}}));
  // Without an enhancer the inner 0.3 lies inside the outer [14, 33) at 0.5, so it is merged away.
  EXPECT_EQ(Run(Engine(), Request()),
            (std::vector<Found>{{"ACCOUNT", "rekening 1234567890", 0.5}}));
  // With the enhancer the inner finding is first raised to 0.75, above the outer 0.5, so both
  // survive.
  EXPECT_EQ(Run(Engine(0.0, TextAnalyzerEnhancer()), Request()),
            (std::vector<Found>{{"ACCOUNT", "1234567890", 0.75},
                                {"ACCOUNT", "rekening 1234567890", 0.5}}));
}

}  // namespace
}  // namespace zp::analysis
