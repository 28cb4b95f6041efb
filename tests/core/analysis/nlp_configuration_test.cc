/*
 * Tests the NLP configuration helpers: the default model list, the check on the engine name, and
 * building an engine from language and model pairs. CheckNlpEngineName accepts only the exact name
 * "spacy". For any other name, including an empty or absent one, it throws std::invalid_argument
 * carrying kUnsupportedNlpEngine. EngineForModels builds an engine only when every pair names the
 * built-in model. Otherwise it throws ModelNotLoadableError naming the offending model.
 */
#include "analysis/nlp_configuration.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "nlp/pipeline.h"

namespace zp::analysis {
namespace {

TEST(NlpConfigurationTest, DefaultIsEnglishOnTheDefaultModel) {
  const auto models = DefaultNlpModels();
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0].language, "en");
  EXPECT_EQ(models[0].model_name, nlp::kDefaultModelName);
  // Building an engine from the default list gives an engine with exactly one model, so the
  // default list and the builder agree on what is built in.
  EXPECT_EQ(EngineForModels(models)->models().size(), 1u);
}

TEST(NlpConfigurationTest, AcceptsOnlyTheOneEngineName) {
  // Each case pairs a name for the trace with an optional engine name; nullopt stands for a name
  // that was not given as text at all.
  const struct {
    const char* name;
    std::optional<std::string> engine_name;
    bool accepted;
  } cases[] = {
      {"spacy", "spacy", true},           {"other_engine", "stanza", false},
      {"different_case", "SpaCy", false}, {"empty", "", false},
      {"not_text", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.accepted) {
      EXPECT_NO_THROW(CheckNlpEngineName(c.engine_name));
      continue;
    }
    // A rejected name must throw. ADD_FAILURE records a call that returns normally. Only
    // std::invalid_argument is caught, so any other exception type fails the test.
    try {
      CheckNlpEngineName(c.engine_name);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      // The message must equal the library constant exactly, not merely contain it.
      EXPECT_EQ(std::string(e.what()), kUnsupportedNlpEngine);
    }
  }
}

TEST(NlpConfigurationTest, RefusesTheFirstModelThatIsNotBuiltIn) {
  const std::string builtin(nlp::kDefaultModelName);
  const struct {
    const char* name;
    std::vector<PipelineNlpEngine::Model> models;
    std::string message;  // empty: accepted
  } cases[] = {
      {"no_models", {}, ""},
      {"two_languages_one_model", {{"en", builtin}, {"id", builtin}}, ""},
      {"unknown_model", {{"en", "en_core_web_lg"}}, "Could not load spaCy model 'en_core_web_lg'"},
      {"first_unknown_named",
       {{"en", builtin}, {"id", "id_model"}, {"fr", "fr_model"}},
       "Could not load spaCy model 'id_model'"},
      {"empty_name", {{"en", ""}}, "Could not load spaCy model ''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.message.empty()) {
      // Accepted lists must give a non-null engine with one model per pair, serving each listed
      // language. An empty list gives an engine with no models, and two languages may share the
      // built-in model.
      const auto engine = EngineForModels(c.models);
      ASSERT_NE(engine, nullptr);
      EXPECT_EQ(engine->models().size(), c.models.size());
      for (const auto& m : c.models) EXPECT_TRUE(engine->ServesLanguage(m.language));
      continue;
    }
    try {
      EngineForModels(c.models);
      ADD_FAILURE() << "no exception";
    } catch (const ModelNotLoadableError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace zp::analysis
