/*
 * Tests that RecognizerRegistry::GetSupportedEntities gathers the entity types of the recognizers
 * serving the asked languages. Types come in the order the languages are asked, then in the order
 * recognizers were added, each type only once. SilentRecognizer supplies only a language and its
 * entities.
 */
#include "analysis/recognizer_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/entity_recognizer.h"

namespace zp::analysis {
namespace {

// A recognizer that finds nothing; only what it supports matters here.
class SilentRecognizer : public EntityRecognizer {
 public:
  // Name, version and the trailing argument are fixed; only the entities and the language vary
  // between instances.
  SilentRecognizer(std::string language, std::vector<std::string> entities)
      : EntityRecognizer(std::move(entities), "silent", std::move(language), "0.0.1", {}) {}
  std::vector<RecognizerResult> Analyze(const Subject&, const std::vector<std::string>&,
                                        const nlp::NlpArtifacts*, const AnalyzeOptions&) override {
    // Returns no findings; the test never calls Analyze and reads only the supported entities.
    return {};
  }
};

TEST(RecognizerRegistryTest, SupportedEntitiesOfLanguages) {
  struct Case {
    const char* name;
    std::vector<std::string> languages;
    std::vector<std::string> expected;
  };
  // en: A B, then B C; id: C D; de: E.
  const Case cases[] = {
      {"one language, each type once", {"en"}, {"A", "B", "C"}},
      {"languages in the order asked", {"id", "en"}, {"C", "D", "A", "B"}},
      {"a type of two languages once", {"en", "id"}, {"A", "B", "C", "D"}},
      {"a language asked twice", {"de", "de"}, {"E"}},
      {"a language no recognizer serves", {"fr"}, {}},
      {"no language", {}, {}},
  };
  RecognizerRegistry registry;
  registry.AddRecognizer(
      std::make_shared<SilentRecognizer>("en", std::vector<std::string>{"A", "B"}));
  registry.AddRecognizer(
      std::make_shared<SilentRecognizer>("id", std::vector<std::string>{"C", "D"}));
  registry.AddRecognizer(
      std::make_shared<SilentRecognizer>("en", std::vector<std::string>{"B", "C"}));
  registry.AddRecognizer(std::make_shared<SilentRecognizer>("de", std::vector<std::string>{"E"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For {"en", "id"}, the first "en" recognizer gives A and B, and the second adds only C, since
    // B is already there. "id" then adds only D. A language with no recognizer, or no language,
    // gives an empty list.
    EXPECT_EQ(registry.GetSupportedEntities(c.languages), c.expected);
  }
}

}  // namespace
}  // namespace zp::analysis
