/*
 * Tests the named-entity layer. EntityChunks cuts text into pieces no longer than a limit, ending
 * each at a line break or else a blank. FindEntitiesInChunks runs a model on every piece and
 * shifts its spans back to whole-text offsets, dropping spans that are empty or run past the
 * piece. AsksForNamedEntities decides from the requested types whether a model is needed, and
 * EntityComponents picks which pipeline components to run. XModel records every piece it receives,
 * so the tests can see the chunking, the offset mapping and whether PipelineNlpEngine called a
 * model at all.
 */
#include "nlp/named_entities.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "analysis/pipeline_nlp_engine.h"
#include "nlp/pipeline.h"
#include "text/code_points.h"

namespace zp::nlp {
namespace {

// Reports every word that starts with "X" as a NAME, and records the pieces
// it was asked about.
class XModel : public EntityModel {
 public:
  // A word counts when its 'X' starts the piece or follows a blank or newline, and the span runs
  // to the next blank or newline. For "Xa bb\n" that gives NAME [0, 2). Every call also returns an
  // OUTSIDE span ending one past the piece and a zero-length EMPTY span, which callers must
  // discard.
  std::vector<NamedEntity> FindEntities(std::u32string_view text) const override {
    // The method is const but appends to the mutable record, so the lock keeps concurrent calls
    // from racing on it.
    std::lock_guard<std::mutex> lock(mu_);
    pieces.emplace_back(text);
    std::vector<NamedEntity> out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != U'X' || (i > 0 && text[i - 1] != U' ' && text[i - 1] != U'\n')) continue;
      size_t j = i;
      while (j < text.size() && text[j] != U' ' && text[j] != U'\n') ++j;
      out.push_back({"NAME", static_cast<int64_t>(i), static_cast<int64_t>(j)});
    }
    out.push_back({"OUTSIDE", 0, static_cast<int64_t>(text.size()) + 1});
    out.push_back({"EMPTY", 1, 1});
    return out;
  }
  // Read without the lock, so tests inspect it only after every call has returned.
  mutable std::vector<std::u32string> pieces;

 private:
  mutable std::mutex mu_;
};

TEST(EntityChunksTest, PiecesCoverTheTextAndEndAtBreaks) {
  struct Case {
    std::string name;
    std::u32string text;
    size_t max;
    std::vector<std::u32string> pieces;
  };
  // Example for "last blank in the window": "ab cd ef" with limit 6 ends the first piece after the
  // blank at index 5. Example for "line break wins": in "ab\ncd ef gh" with limit 8, the break at
  // index 2 beats the later blank at 5. The break or blank stays in the piece that ends at it.
  const std::vector<Case> cases = {
      {"short text is one piece", U"ab cd", 10, {U"ab cd"}},
      {"empty text has none", U"", 10, {}},
      {"line break wins over a later blank", U"ab\ncd ef gh", 8, {U"ab\n", U"cd ef gh"}},
      {"last blank in the window", U"ab cd ef", 6, {U"ab cd ", U"ef"}},
      {"no break: cut at the limit", U"abcdefgh", 3, {U"abc", U"def", U"gh"}},
      {"a limit of zero counts as one", U"ab", 0, {U"a", U"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u32string> got;
    size_t next = 0;
    // The pieces must be contiguous: each begins where the previous one ended, and the last ends
    // at the text's size. Each is at most max(limit, 1) long, so a limit of 0 behaves as 1.
    for (const auto& [begin, end] : EntityChunks(c.text, c.max)) {
      EXPECT_EQ(begin, next);
      EXPECT_LE(end - begin, std::max<size_t>(c.max, 1));
      got.emplace_back(c.text.substr(begin, end - begin));
      next = end;
    }
    EXPECT_EQ(next, c.text.size());
    EXPECT_EQ(got, c.pieces);
  }
}

TEST(EntityChunksTest, EntitiesOfPiecesGetTextOffsetsAndBadSpansAreDropped) {
  const std::u32string text = U"Xa bb\nXc dd Xe";
  XModel model;
  // With limit 7, the second piece ends after the blank at 11 rather than at 13. The NAME spans of
  // the second and third pieces come back shifted by 6 and 12. None of the OUTSIDE or EMPTY spans
  // survive.
  const std::vector<NamedEntity> got = FindEntitiesInChunks(model, text, 7);
  EXPECT_EQ(model.pieces, (std::vector<std::u32string>{U"Xa bb\n", U"Xc dd ", U"Xe"}));
  EXPECT_EQ(got, (std::vector<NamedEntity>{{"NAME", 0, 2}, {"NAME", 6, 8}, {"NAME", 12, 14}}));
}

TEST(AsksForNamedEntitiesTest, ByRequestedTypes) {
  // An absent or empty list counts as asking for every type. A list containing LOCATION or
  // ORGANIZATION needs the model, while one holding only ID_KTP and EMAIL_ADDRESS does not.
  EXPECT_TRUE(AsksForNamedEntities(std::nullopt));
  EXPECT_TRUE(AsksForNamedEntities(std::vector<std::string>{}));
  EXPECT_TRUE(AsksForNamedEntities(std::vector<std::string>{"ID_KTP", "LOCATION"}));
  EXPECT_TRUE(AsksForNamedEntities(std::vector<std::string>{"ORGANIZATION"}));
  EXPECT_FALSE(AsksForNamedEntities(std::vector<std::string>{"ID_KTP", "EMAIL_ADDRESS"}));
}

// Each component is given as name, factory and the names of its listeners. A component is picked
// when its factory is ner or entity_ruler, or when a picked component's name is among its
// listeners. Indices come back in pipeline order. In the third case, tok2vec is skipped because
// only tagger listens to it.
TEST(EntityComponentsTest, EntitySettersAndWhatTheyListenTo) {
  const struct {
    const char* name;
    std::vector<PipelineComponent> components;
    std::vector<size_t> want;
  } cases[] = {
      {"the small English pipeline: tok2vec and ner",
       {{"tok2vec", "tok2vec", {"tagger", "parser", "ner"}},
        {"tagger", "tagger", {}},
        {"parser", "parser", {}},
        {"attribute_ruler", "attribute_ruler", {}},
        {"lemmatizer", "lemmatizer", {}},
        {"ner", "ner", {}}},
       {0, 5}},
      {"an entity ruler alone", {{"rules", "entity_ruler", {}}, {"tagger", "tagger", {}}}, {0}},
      {"an embedding layer nobody who sets entities listens to",
       {{"tok2vec", "tok2vec", {"tagger"}}, {"tagger", "tagger", {}}, {"ner", "ner", {}}},
       {2}},
      {"no entity setter: nothing runs", {{"tok2vec", "tok2vec", {"tagger"}}}, {}},
      {"named by name, not factory", {{"ner", "tagger", {}}, {"mine", "ner", {}}}, {1}},
      {"an empty pipeline", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EntityComponents(c.components), c.want);
  }
}

TEST(PipelineNlpEngineTest, EntitiesComeOnlyWhenAskedAndOnlyWhereAModelIs) {
  auto model = std::make_shared<XModel>();
  // Only "en" gets a model; "id" is built without one.
  const analysis::PipelineNlpEngine engine({{"en", std::string(nlp::kDefaultModelName), model},
                                            {"id", std::string(nlp::kDefaultModelName)}});
  const std::u32string text = U"halo Xavier";
  // Without the request no entities come back, and the model must not have been called at all.
  EXPECT_TRUE(engine.Process(text, "en", false).entities.empty());
  EXPECT_TRUE(model->pieces.empty());
  const NlpArtifacts with = engine.Process(text, "en", true);
  // "Xavier" starts at code point 5 of "halo Xavier" and ends at 11. Tokens are filled alongside
  // the entities.
  EXPECT_EQ(with.entities, (std::vector<NamedEntity>{{"NAME", 5, 11}}));
  EXPECT_EQ(with.entity_model, nlp::kDefaultModelName);
  EXPECT_FALSE(with.tokens.empty());
  EXPECT_TRUE(engine.Process(text, "id", true).entities.empty());
}

}  // namespace
}  // namespace zp::nlp
