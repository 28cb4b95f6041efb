/*
 * Checks that LemmaContextEnhancer raises a finding's score only when lemmas around it, or words
 * the caller passes, support a context word of the recognizer that made it. Small helpers build
 * blank-token artifacts, stub recognizers and findings whose metadata names their recognizer.
 * Table-driven tests then pin down each step in turn: locating the finding's token, collecting
 * keyword lemmas, building phrases, gathering surrounding words, matching a supportive word and
 * the score arithmetic. End-to-end tests cover findings that must come back unchanged, order,
 * copying and explanations. A seeded corpus checks the whole call against Reference, which repeats
 * the steps on strings.
 */
#include "analysis/lemma_context_enhancer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../nlp/generated_text.h"
#include "analysis/entity_recognizer.h"
#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "blank_tokens.h"
#include "nlp/lower_case.h"
#include "nlp/nlp_artifacts.h"
#include "nlp/pipeline.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace {

using Words = std::vector<std::u32string>;

// Tokens are the blank-separated runs of `text`; each lemma is its token's
// text unless `lemmas` says otherwise.
nlp::NlpArtifacts Artifacts(std::u32string_view text, Words keywords, Words lemmas = {}) {
  // Keywords are used exactly as given. The AddNWords cases show that lemmas are lowered before
  // the keyword lookup, so only lower-case keyword entries can ever match.
  return test_support::BlankTokens(text, keywords, std::move(lemmas));
}

// Returns a sorted copy, so ExtractSurroundingWords results, whose order the tests do not pin
// down, can be compared with a fixed list.
Words Sorted(Words w) {
  std::sort(w.begin(), w.end());
  return w;
}

// Builds, from a plain word list, the keyword set that AddNWords and ExtractPhrases look lemmas up
// in.
LemmaContextEnhancer::KeywordSet Keys(const Words& w) { return {w.begin(), w.end()}; }

// Defaults are a factor of 0.35, a floor of 0.4, five lemmas back, none forward and phrases of up
// to three words. Most end-to-end tests override the factor and floor with 0.45 and 0.46, the
// settings the corpus test calls text analyzer.
LemmaContextEnhancer Enhancer(double factor = 0.35, double floor = 0.4, int prefix = 5,
                              int suffix = 0, int max_phrase_words = 3) {
  EnhancerSettings s;
  s.context_similarity_factor = factor;
  s.min_score_with_context_similarity = floor;
  s.context_prefix_count = prefix;
  s.context_suffix_count = suffix;
  // The phrase length limit goes to the constructor rather than into EnhancerSettings.
  // ExtractPhrases, a member call below, depends on it, while the static AddNWords takes
  // everything as arguments.
  return LemmaContextEnhancer(s, max_phrase_words);
}

// A recognizer that only carries a name and context words.
class StubRecognizer : public EntityRecognizer {
 public:
  // Every stub reports the ACCOUNT entity in English. Only its name, its id and its context words
  // matter here, since the enhancer looks the recognizer up by id and searches for its context
  // words.
  StubRecognizer(std::string name, std::vector<std::string> context)
      : EntityRecognizer({"ACCOUNT"}, std::move(name), "en", "0.0.1", std::move(context)) {}
  // Never produces findings: the tests make them with Finding, so the stub only carries a name, an
  // id and context words.
  std::vector<RecognizerResult> Analyze(const Subject&, const std::vector<std::string>&,
                                        const nlp::NlpArtifacts*, const AnalyzeOptions&) override {
    return {};
  }
};

// Makes a finding as a recognizer would report it, with an explanation starting at the given score
// and metadata carrying the recognizer's name and id. The UnweighableFindings cases show that
// without the id, or with the id of no given recognizer, the enhancer leaves the finding as it is.
RecognizerResult Finding(const EntityRecognizer& r, int64_t start, int64_t end, double score) {
  RecognizerResult f;
  f.entity_type = "ACCOUNT";
  f.start = start;
  f.end = end;
  f.score = score;
  f.analysis_explanation = std::make_shared<AnalysisExplanation>(r.name(), score);
  f.recognition_metadata.Set(std::string(kRecognizerNameKey), r.name());
  f.recognition_metadata.Set(std::string(kRecognizerIdentifierKey), r.id());
  return f;
}

// The five-token account text: Nomor(0) rekening(6) saya(15) 1234567890(20) ya(31).
constexpr std::u32string_view kAccountText = U"Nomor rekening saya 1234567890 ya";
// Saya and ya are left out, so they are the non-keyword lemmas. AddNWords passes over them, and
// any phrase window holding one is broken.
const Words kAccountKeywords = {U"nomor", U"rekening", U"1234567890"};

// Wraps the text in a Subject and runs the full enhancement. The default empty context means no
// caller words join the items taken from the lemmas.
std::vector<RecognizerResult> Enhance(const LemmaContextEnhancer& e, std::u32string_view text,
                                      const std::vector<RecognizerResult>& raw,
                                      const nlp::NlpArtifacts& artifacts,
                                      const std::vector<const EntityRecognizer*>& recognizers,
                                      const std::vector<std::string>& context = {}) {
  Subject subject{std::u32string(text)};
  return e.EnhanceUsingContext(subject, raw, artifacts, recognizers, context);
}

TEST(LemmaContextEnhancerTest, WorkedAccountExample) {
  const nlp::NlpArtifacts a = Artifacts(kAccountText, kAccountKeywords);
  // Token lengths 5, 8, 4, 10 and 2 put token 3 at offsets 20 to 30, so start 20 selects index 3.
  const auto index =
      LemmaContextEnhancer::FindIndexOfMatchToken(20, a.TokensIndices(), {5, 8, 4, 10, 2});
  ASSERT_EQ(index, std::optional<size_t>(3));
  const auto keys = Keys(kAccountKeywords);
  // Backward with count 5 takes the own lemma first and passes over saya without counting it. It
  // then takes rekening and nomor and stops at the text start with three words.
  EXPECT_EQ(LemmaContextEnhancer::AddNWords(3, 5, a.LemmaStrings(), keys, true),
            (Words{U"1234567890", U"rekening", U"nomor"}));
  // A forward count of 0 still yields the finding's own keyword lemma.
  EXPECT_EQ(LemmaContextEnhancer::AddNWords(3, 0, a.LemmaStrings(), keys, false),
            (Words{U"1234567890"}));
  const auto e = Enhancer();
  // Windows holding saya are dropped, which leaves tokens 0 and 1 as the only pair. A forward
  // count of 0 allows no phrase at all.
  EXPECT_EQ(e.ExtractPhrases(3, 5, a.LemmaStrings(), keys, true), (Words{U"nomor rekening"}));
  EXPECT_EQ(e.ExtractPhrases(3, 0, a.LemmaStrings(), keys, false), Words{});
  const auto words = e.ExtractSurroundingWords(a, 20);
  ASSERT_TRUE(words.has_value());
  // This is the union of both collections and both phrase lists, with the number, which both
  // collections hold, kept once.
  EXPECT_EQ(Sorted(*words), (Words{U"1234567890", U"nomor", U"nomor rekening", U"rekening"}));
}

// The cases show the rule: the chosen token is the first whose end lies past start. A start inside
// a token, or on the blank before it, selects that token; a start at or past the end of the last
// token selects none.
TEST(LemmaContextEnhancerTest, FindIndexOfMatchToken) {
  const nlp::NlpArtifacts a = Artifacts(kAccountText, kAccountKeywords);
  std::vector<int64_t> lengths;
  for (const auto& t : a.tokens) lengths.push_back(t.length);
  struct Case {
    const char* name;
    int64_t start;
    std::optional<size_t> index;
  };
  const Case cases[] = {
      {"first character of the text", 0, 0},
      {"inside the first token", 3, 0},
      {"last character of a token", 4, 0},
      {"on the blank after the first token", 5, 1},
      {"exactly at a token", 6, 1},
      {"inside the second token", 9, 1},
      {"on the blank before the number", 19, 3},
      {"exactly at the number", 20, 3},
      {"inside the last token", 32, 4},
      {"at the end of the last token", 33, std::nullopt},
      {"far after the last token", 100, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LemmaContextEnhancer::FindIndexOfMatchToken(c.start, a.TokensIndices(), lengths),
              c.index);
  }
  EXPECT_EQ(LemmaContextEnhancer::FindIndexOfMatchToken(0, {}, {}), std::nullopt);
}

// AddNWords walks from index toward the text start or end and collects up to n_words plus one
// lower-cased keyword lemmas, skipping non-keywords without counting them. From index 8 backward
// with count 5 that is k8, k7, k6 and k5, then s skipped, then k3 and k2.
TEST(LemmaContextEnhancerTest, AddNWords) {
  // "s" is the only lemma that is no keyword.
  const Words lemmas = {U"k0", U"s", U"k2", U"K3", U"s", U"k5", U"k6", U"k7", U"k8", U"s", U"k10"};
  const Words keywords = {U"k0", U"k2", U"k3", U"k5", U"k6", U"k7", U"k8", U"k10"};
  struct Case {
    const char* name;
    int64_t index, n_words;
    bool backward;
    Words lemmas;
    Words keywords;
    Words expected;
  };
  const Case cases[] = {
      {"backward 5 collects six, own first, passing non-keywords free",
       8,
       5,
       true,
       lemmas,
       keywords,
       {U"k8", U"k7", U"k6", U"k5", U"k3", U"k2"}},
      {"backward 5 stops at the text start", 3, 5, true, lemmas, keywords, {U"k3", U"k2", U"k0"}},
      {"forward 5 stops at the text end", 8, 5, false, lemmas, keywords, {U"k8", U"k10"}},
      {"forward 0 is the own keyword lemma", 5, 0, false, lemmas, keywords, {U"k5"}},
      {"forward 0 from a non-keyword is the next keyword at any distance",
       4,
       0,
       false,
       {U"k0", U"s", U"s", U"s", U"s", U"s", U"s", U"s", U"k8"},
       keywords,
       {U"k8"}},
      {"forward 0 with no keyword after", 1, 0, false, {U"k0", U"s"}, keywords, {}},
      {"backward 0 is the own keyword lemma", 3, 0, true, lemmas, keywords, {U"k3"}},
      {"backward 0 from a non-keyword is the nearest keyword before",
       4,
       0,
       true,
       lemmas,
       keywords,
       {U"k3"}},
      {"capital lemma is lower-cased", 3, 0, false, lemmas, keywords, {U"k3"}},
      {"capital keyword entry never matches", 0, 0, false, {U"Nomor"}, {U"Nomor"}, {}},
      {"repeats are kept", 2, 5, true, {U"a", U"a", U"a"}, {U"a"}, {U"a", U"a", U"a"}},
      {"index past the lemmas gives nothing", 5, 3, false, {U"a"}, {U"a"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        LemmaContextEnhancer::AddNWords(c.index, c.n_words, c.lemmas, Keys(c.keywords), c.backward),
        c.expected);
  }
}

// The cases fix the phrase rule. Windows run from two lemmas up to the smaller of max_phrase_words
// and n_words plus one, every lemma must be a keyword, and no window is cut by the text ends.
// Backward windows end between n_words plus one lemmas before index and index itself; forward
// windows start from index up to n_words after it. From index 8 backward with count 5 this gives
// each pair and triple ending between l2 and l8, shorter first.
TEST(LemmaContextEnhancerTest, ExtractPhrases) {
  const Words ten = {U"l0", U"l1", U"l2", U"l3", U"l4", U"l5", U"l6", U"l7", U"l8", U"l9"};
  struct Case {
    const char* name;
    int max_phrase_words;
    int64_t index, n_words;
    bool backward;
    Words lemmas;
    Words keywords;
    Words expected;
  };
  const Case cases[] = {
      {"backward 5 reaches eight lemmas back",
       3,
       8,
       5,
       true,
       ten,
       ten,
       {U"l1 l2", U"l0 l1 l2", U"l2 l3", U"l1 l2 l3", U"l3 l4", U"l2 l3 l4", U"l4 l5", U"l3 l4 l5",
        U"l5 l6", U"l4 l5 l6", U"l6 l7", U"l5 l6 l7", U"l7 l8", U"l6 l7 l8"}},
      {"forward 2 begins at the finding",
       3,
       2,
       2,
       false,
       ten,
       ten,
       {U"l2 l3", U"l2 l3 l4", U"l3 l4", U"l3 l4 l5", U"l4 l5", U"l4 l5 l6"}},
      {"forward windows cut by the text end are passed over", 3, 8, 2, false, ten, ten, {U"l8 l9"}},
      {"backward 1 allows only pairs", 3, 2, 1, true, ten, ten, {U"l0 l1", U"l1 l2"}},
      {"count 0 has no phrase length", 3, 5, 0, true, ten, ten, {}},
      {"forward count 0 has no phrases", 3, 5, 0, false, ten, ten, {}},
      {"first token has no backward phrases", 3, 0, 5, true, ten, ten, {}},
      {"max_phrase_words 1 gives none", 1, 8, 5, true, ten, ten, {}},
      {"max_phrase_words 2 gives pairs only",
       2,
       3,
       1,
       true,
       ten,
       ten,
       {U"l0 l1", U"l1 l2", U"l2 l3"}},
      {"a non-keyword breaks a window",
       3,
       3,
       1,
       true,
       {U"a", U"s", U"b", U"c"},
       {U"a", U"b", U"c"},
       {U"b c"}},
      {"capitals are lowered in the phrase",
       3,
       1,
       1,
       true,
       {U"Nomor", U"Rekening"},
       {U"nomor", U"rekening"},
       {U"nomor rekening"}},
      {"a phrase may repeat",
       2,
       3,
       2,
       true,
       {U"a", U"a", U"a", U"a"},
       {U"a"},
       {U"a a", U"a a", U"a a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the phrase length limit varies here; the counts and the direction are passed in
    // directly.
    const auto e = Enhancer(0.35, 0.4, 5, 0, c.max_phrase_words);
    EXPECT_EQ(e.ExtractPhrases(c.index, c.n_words, c.lemmas, Keys(c.keywords), c.backward),
              c.expected);
  }
}

// ExtractSurroundingWords joins AddNWords and ExtractPhrases in both directions around the token
// found for start, with the prefix count backward and the suffix count forward. Each string is
// listed once; no tokens give one empty string, and a start past the last token gives nothing.
TEST(LemmaContextEnhancerTest, ExtractSurroundingWords) {
  struct Case {
    const char* name;
    int prefix, suffix;
    std::u32string text;
    Words keywords;
    int64_t start;
    std::optional<Words> expected;  // sorted
  };
  // In kode x kode 99, the finding at 12 is token 3. Backward it collects 99 and kode twice, since
  // x is no keyword, and of the phrases only kode 99 avoids x.
  const Case cases[] = {
      {"no tokens give one empty string", 5, 0, U"", {}, 0, Words{U""}},
      {"no tokens give one empty string at any start", 5, 0, U"", {}, 500, Words{U""}},
      {"a finding after the last token", 5, 0, U"abc def", {U"abc", U"def"}, 7, std::nullopt},
      {"a repeated lemma is listed once",
       5,
       0,
       U"kode x kode 99",
       {U"kode", U"99"},
       12,
       Words{U"99", U"kode", U"kode 99"}},
      {"first token: no backward phrases", 5, 0, U"99 kode", {U"99", U"kode"}, 0, Words{U"99"}},
      {"suffix 1 adds the next keyword and forward pair",
       5,
       1,
       U"99 kode",
       {U"99", U"kode"},
       0,
       Words{U"99", U"99 kode", U"kode"}},
      {"prefix 0: at most one backward lemma, no backward phrase",
       0,
       0,
       U"nomor rekening 1234567890",
       {U"nomor", U"rekening", U"1234567890"},
       15,
       Words{U"1234567890"}},
      {"start on a blank counts from the next token",
       0,
       0,
       U"nomor rekening 1234567890",
       {U"nomor", U"rekening", U"1234567890"},
       14,
       Words{U"1234567890"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = Enhancer(0.35, 0.4, c.prefix, c.suffix);
    auto words = e.ExtractSurroundingWords(Artifacts(c.text, c.keywords), c.start);
    // Only a present result is sorted; nullopt is compared as it is.
    if (words) words = Sorted(*words);
    EXPECT_EQ(words, c.expected);
  }
}

// The cases show two passes over the recognizer's words in their own order. The first looks for a
// word equal to an item, the second for one contained in an item. Both compare in lower case and
// return the word lower-cased. A two-word word must be found within a single item, and an empty
// string means no support.
TEST(LemmaContextEnhancerTest, FindSupportiveWord) {
  struct Case {
    const char* name;
    Words context;
    Words recognizer;
    std::u32string expected;
  };
  const Case cases[] = {
      {"exact match", {U"rekening"}, {U"rekening"}, U"rekening"},
      {"exact pass before partial pass",
       {U"bankku", U"rekening"},
       {U"bank", U"rekening"},
       U"rekening"},
      {"partial match inside an item", {U"norekening"}, {U"rekening"}, U"rekening"},
      {"partial: recognizer order decides", {U"xbx", U"xax"}, {U"a", U"b"}, U"a"},
      {"two-word phrase equals an item",
       {U"nomor rekening"},
       {U"nomor rekening"},
       U"nomor rekening"},
      {"two-word phrase inside one item",
       {U"nomor rekening bank"},
       {U"nomor rekening"},
       U"nomor rekening"},
      {"two-word phrase over two items is no support",
       {U"nomor", U"rekening"},
       {U"nomor rekening"},
       U""},
      {"both sides lower-cased, word returned lower", {U"REKENING"}, {U"Rekening"}, U"rekening"},
      {"empty context list", {}, {U"rekening"}, U""},
      {"empty recognizer list", {U"rekening"}, {}, U""},
      {"the empty item from no tokens supports nothing", {U""}, {U"rekening"}, U""},
      {"no match", {U"alamat"}, {U"rekening"}, U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LemmaContextEnhancer::FindSupportiveWord(c.context, c.recognizer), c.expected);
  }
}

// The raise is the score plus the factor, lifted to at least the floor and capped. With factor
// 0.45, 0.01 gives 0.46, exactly the floor; 0.3 becomes 0.75; 0.56 gives 1.01, which is capped to
// 1.0.
TEST(LemmaContextEnhancerTest, ScoreArithmetic) {
  struct Case {
    const char* name;
    double factor, floor, score, expected;
  };
  const Case cases[] = {
      {"sum exactly at the floor", 0.45, 0.46, 0.01, 0.46},
      {"0.3 plus factor", 0.45, 0.46, 0.3, 0.75},
      {"0.5 plus factor", 0.45, 0.46, 0.5, 0.95},
      {"just above max minus factor", 0.45, 0.46, 0.56, 1.0},
      {"sum past the cap", 0.45, 0.46, 0.9, 1.0},
      {"defaults: floor", 0.35, 0.4, 0.01, 0.4},
      {"defaults: 0.2", 0.35, 0.4, 0.2, 0.55},
      {"defaults: 0.5", 0.35, 0.4, 0.5, 0.85},
  };
  StubRecognizer r("AccountRecognizer", {"rekening"});
  const nlp::NlpArtifacts a = Artifacts(kAccountText, kAccountKeywords);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = Enhancer(c.factor, c.floor);
    // The number at 20 to 30 is token 3, and backward collection from there reaches rekening,
    // which equals the recognizer's word exactly.
    const auto out = Enhance(e, kAccountText, {Finding(r, 20, 30, c.score)}, a, {&r});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0].score, c.expected);
    EXPECT_LE(out[0].score, ContextAwareEnhancer::kMaxScore);
    ASSERT_TRUE(out[0].analysis_explanation);
    EXPECT_DOUBLE_EQ(out[0].analysis_explanation->score, c.expected);
    // The explanation keeps the score before the raise and records the difference as the
    // improvement.
    EXPECT_DOUBLE_EQ(out[0].analysis_explanation->original_score, c.score);
    EXPECT_DOUBLE_EQ(out[0].analysis_explanation->score_context_improvement, c.expected - c.score);
    EXPECT_EQ(out[0].analysis_explanation->supportive_context_word, "rekening");
  }
}

// Each case lacks something the weighing needs: a known recognizer with context words, or an
// unmarked finding. Each must come back with its score, metadata and empty supportive word
// untouched, even though rekening sits near the number.
TEST(LemmaContextEnhancerTest, UnweighableFindingsComeBackUnchanged) {
  StubRecognizer with_context("AccountRecognizer", {"rekening"});
  StubRecognizer without_context("PlainRecognizer", {});
  StubRecognizer absent("AbsentRecognizer", {"rekening"});
  const nlp::NlpArtifacts a = Artifacts(kAccountText, kAccountKeywords);

  RecognizerResult no_metadata = Finding(with_context, 20, 30, 0.3);
  no_metadata.recognition_metadata = RecognitionMetadata();
  RecognizerResult no_identifier = Finding(with_context, 20, 30, 0.3);
  no_identifier.recognition_metadata.Erase(kRecognizerIdentifierKey);
  // Absent is never passed to Enhance, so this finding's id matches no given recognizer.
  RecognizerResult unknown_identifier = Finding(absent, 20, 30, 0.3);
  RecognizerResult empty_context = Finding(without_context, 20, 30, 0.3);
  RecognizerResult boosted = Finding(with_context, 20, 30, 0.3);
  // Setting the boosted mark to true is enough to skip the weighing. The false mark further down
  // shows that the value decides, not whether the key is present.
  boosted.recognition_metadata.Set(std::string(kIsScoreEnhancedByContextKey), true);
  // Covers ya at 31 to 33. It is weighed further down against artifacts in which rekening is no
  // keyword.
  RecognizerResult no_context_word = Finding(with_context, 31, 33, 0.3);

  struct Case {
    const char* name;
    RecognizerResult finding;
    std::vector<std::string> caller_context;
  };
  const Case cases[] = {
      {"no metadata", no_metadata, {"rekening"}},
      {"no identifier", no_identifier, {"rekening"}},
      {"identifier of no given recognizer", unknown_identifier, {"rekening"}},
      {"recognizer without context words", empty_context, {"rekening"}},
      {"already boosted, context word next to it", boosted, {"rekening"}},
  };
  const auto e = Enhancer(0.45, 0.46);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = Enhance(e, kAccountText, {c.finding}, a, {&with_context, &without_context},
                             c.caller_context);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].score, 0.3);
    EXPECT_EQ(out[0].recognition_metadata, c.finding.recognition_metadata);
    ASSERT_TRUE(out[0].analysis_explanation);
    EXPECT_EQ(out[0].analysis_explanation->supportive_context_word, "");
    EXPECT_EQ(out[0].analysis_explanation->score, 0.3);
  }
  // With the mark false the finding is weighed as usual.
  RecognizerResult not_boosted = Finding(with_context, 20, 30, 0.3);
  not_boosted.recognition_metadata.Set(std::string(kIsScoreEnhancedByContextKey), false);
  // 0.3 plus 0.45 is 0.75, above the floor of 0.46.
  EXPECT_DOUBLE_EQ(Enhance(e, kAccountText, {not_boosted}, a, {&with_context})[0].score, 0.75);
  // Without "rekening" among the keywords nothing supports the finding.
  const nlp::NlpArtifacts no_keyword = Artifacts(kAccountText, {U"nomor", U"1234567890", U"ya"});
  // From ya, backward collection passes over saya and rekening as non-keywords, and no phrase can
  // hold rekening, so neither pass finds it.
  const auto out = Enhance(e, kAccountText, {no_context_word}, no_keyword, {&with_context});
  EXPECT_EQ(out[0].score, 0.3);
  EXPECT_EQ(out[0].analysis_explanation->supportive_context_word, "");
}

TEST(LemmaContextEnhancerTest, CallerContextWordsAreLowerCased) {
  StubRecognizer r("AccountRecognizer", {"rekening"});
  // No keyword near the number supports it; only the caller's word does.
  const std::u32string text = U"kode 1234567890";
  const nlp::NlpArtifacts a = Artifacts(text, {U"kode", U"1234567890"});
  const auto e = Enhancer(0.45, 0.46);
  // Without caller words the score stays 0.3, because neither kode nor the number holds rekening.
  EXPECT_EQ(Enhance(e, text, {Finding(r, 5, 15, 0.3)}, a, {&r})[0].score, 0.3);
  // Rekening is lowered before matching, and the supportive word is reported lower-cased.
  const auto out = Enhance(e, text, {Finding(r, 5, 15, 0.3)}, a, {&r}, {"Rekening"});
  EXPECT_DOUBLE_EQ(out[0].score, 0.75);
  EXPECT_EQ(out[0].analysis_explanation->supportive_context_word, "rekening");
}

// Bankku would support bank in the partial pass, but rekening equals an item, and the exact pass
// runs first whatever the order of the recognizer's words.
TEST(LemmaContextEnhancerTest, ExactPassWinsThroughTheEnhancer) {
  StubRecognizer r("AccountRecognizer", {"bank", "rekening"});
  const std::u32string text = U"bankku rekening 1234567890";
  const nlp::NlpArtifacts a = Artifacts(text, {U"bankku", U"rekening", U"1234567890"});
  const auto out = Enhance(Enhancer(), text, {Finding(r, 16, 26, 0.3)}, a, {&r});
  EXPECT_EQ(out[0].analysis_explanation->supportive_context_word, "rekening");
}

// A two-word context word is supported only by one item holding both words. The cases give an
// adjacent keyword pair, a single glued lemma and a pair in reverse order, while saya between the
// words leaves them in separate items.
TEST(LemmaContextEnhancerTest, TwoWordContextWords) {
  StubRecognizer r("AccountRecognizer", {"nomor rekening"});
  struct Case {
    const char* name;
    std::u32string text;
    Words keywords;
    int64_t start;
    bool raised;
  };
  const Case cases[] = {
      {"adjacent keyword lemmas form the phrase",
       U"nomor rekening 1234567890",
       {U"nomor", U"rekening", U"1234567890"},
       15,
       true},
      {"one lemma holds both words",
       U"nomorrekening 1234567890",
       {U"nomorrekening", U"1234567890"},
       14,
       true},
      {"a phrase holds both words in either order",
       U"rekening nomor 1234567890",
       {U"nomor", U"rekening", U"1234567890"},
       15,
       true},
      {"two separate items are no support",
       U"nomor saya rekening 1234567890",
       {U"nomor", U"rekening", U"1234567890"},
       20,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = Enhance(Enhancer(), c.text, {Finding(r, c.start, c.start + 10, 0.3)},
                             Artifacts(c.text, c.keywords), {&r});
    // A raised score differs from 0.3; an unraised one stays exactly 0.3.
    EXPECT_EQ(out[0].score != 0.3, c.raised);
    EXPECT_EQ(out[0].analysis_explanation->supportive_context_word,
              c.raised ? "nomor rekening" : "");
  }
}

// Explanations are shared through shared_ptr, so the output must hold a new explanation object for
// the raise to leave raw untouched.
TEST(LemmaContextEnhancerTest, GivenFindingsAreNeverChanged) {
  StubRecognizer r("AccountRecognizer", {"rekening"});
  const nlp::NlpArtifacts a = Artifacts(kAccountText, kAccountKeywords);
  const std::vector<RecognizerResult> raw = {Finding(r, 20, 30, 0.3), Finding(r, 31, 33, 0.2)};
  const auto out = Enhance(Enhancer(0.45, 0.46), kAccountText, raw, a, {&r});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_DOUBLE_EQ(out[0].score, 0.75);
  for (const auto& f : raw) {
    EXPECT_EQ(f.analysis_explanation->supportive_context_word, "");
    EXPECT_EQ(f.analysis_explanation->score_context_improvement, 0.0);
  }
  EXPECT_EQ(raw[0].score, 0.3);
  EXPECT_EQ(raw[0].analysis_explanation->score, 0.3);
  EXPECT_NE(out[0].analysis_explanation.get(), raw[0].analysis_explanation.get());
  // The raise does not mark the finding as boosted.
  EXPECT_EQ(out[0].recognition_metadata, raw[0].recognition_metadata);
  // The boosted key is absent, not merely set to false.
  EXPECT_EQ(out[0].recognition_metadata.Find(kIsScoreEnhancedByContextKey), nullptr);
}

// Output keeps input order and length even though the starts run 31, 20, 0. Only the account
// finding at 20 is raised: the plain one has no context words and the orphan has no metadata.
TEST(LemmaContextEnhancerTest, KeepsOrderAndCount) {
  StubRecognizer account("AccountRecognizer", {"rekening"});
  StubRecognizer plain("PlainRecognizer", {});
  const nlp::NlpArtifacts a = Artifacts(kAccountText, kAccountKeywords);
  RecognizerResult orphan = Finding(account, 0, 5, 0.1);
  orphan.recognition_metadata = RecognitionMetadata();
  const std::vector<RecognizerResult> raw = {Finding(plain, 31, 33, 0.2),
                                             Finding(account, 20, 30, 0.3), orphan};
  const auto out = Enhance(Enhancer(0.45, 0.46), kAccountText, raw, a, {&account, &plain});
  ASSERT_EQ(out.size(), 3u);
  const int64_t starts[] = {31, 20, 0};
  const double scores[] = {0.2, 0.75, 0.1};
  for (size_t i = 0; i < out.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out[i].start, starts[i]);
    EXPECT_DOUBLE_EQ(out[i].score, scores[i]);
  }
  EXPECT_TRUE(Enhance(Enhancer(), kAccountText, {}, a, {&account}).empty());
}

TEST(LemmaContextEnhancerTest, FindingAfterTheLastTokenHasNoTextSupport) {
  StubRecognizer r("AccountRecognizer", {"rekening"});
  // The artifacts end before the number: the text cannot support it.
  const std::u32string text = U"rekening 1234567890";
  // Artifacts built from rekening alone end at offset 8. The finding at 9 therefore maps to no
  // token and gets no text items, only caller words.
  const nlp::NlpArtifacts a = Artifacts(U"rekening", {U"rekening"});
  const auto e = Enhancer(0.45, 0.46);
  const std::vector<RecognizerResult> raw = {Finding(r, 9, 19, 0.3), Finding(r, 0, 8, 0.3)};
  const auto out = Enhance(e, text, raw, a, {&r});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].score, 0.3);
  // The analysis goes on with the next finding.
  EXPECT_DOUBLE_EQ(out[1].score, 0.75);
  // The caller word is lowered to rekening and supports the finding even with no token under it.
  const auto with_caller = Enhance(e, text, {raw[0]}, a, {&r}, {"REKENING"});
  EXPECT_DOUBLE_EQ(with_caller[0].score, 0.75);
  EXPECT_EQ(with_caller[0].analysis_explanation->supportive_context_word, "rekening");
}

TEST(LemmaContextEnhancerTest, NoTokensOnlyCallerWordsSupport) {
  StubRecognizer r("AccountRecognizer", {"rekening"});
  const std::u32string text = U"rekening 1234567890";
  // Default artifacts have no tokens, so the text items are the one empty string, which supports
  // nothing.
  const nlp::NlpArtifacts none;
  const auto e = Enhancer(0.45, 0.46);
  EXPECT_EQ(Enhance(e, text, {Finding(r, 9, 19, 0.3)}, none, {&r})[0].score, 0.3);
  EXPECT_DOUBLE_EQ(Enhance(e, text, {Finding(r, 9, 19, 0.3)}, none, {&r}, {"rekening"})[0].score,
                   0.75);
}

// A raised finding without an explanation gets a new one. It names the recognizer and holds the
// original 0.3, the raised 0.75 and their difference of 0.45, while the input finding still has
// none.
TEST(LemmaContextEnhancerTest, RaisedFindingWithoutExplanationGetsOne) {
  StubRecognizer r("AccountRecognizer", {"rekening"});
  const nlp::NlpArtifacts a = Artifacts(kAccountText, kAccountKeywords);
  RecognizerResult bare = Finding(r, 20, 30, 0.3);
  bare.analysis_explanation.reset();
  RecognizerResult bare_unsupported = Finding(r, 31, 33, 0.3);
  bare_unsupported.analysis_explanation.reset();
  const nlp::NlpArtifacts no_rekening = Artifacts(kAccountText, {U"nomor", U"1234567890", U"ya"});
  const auto e = Enhancer(0.45, 0.46);

  const auto out = Enhance(e, kAccountText, {bare}, a, {&r});
  ASSERT_TRUE(out[0].analysis_explanation);
  EXPECT_EQ(out[0].analysis_explanation->recognizer, "AccountRecognizer");
  EXPECT_DOUBLE_EQ(out[0].analysis_explanation->original_score, 0.3);
  EXPECT_DOUBLE_EQ(out[0].analysis_explanation->score, 0.75);
  EXPECT_DOUBLE_EQ(out[0].analysis_explanation->score_context_improvement, 0.45);
  EXPECT_EQ(out[0].analysis_explanation->supportive_context_word, "rekening");
  EXPECT_FALSE(bare.analysis_explanation);
  // Not raised: no explanation is made up.
  EXPECT_FALSE(
      Enhance(e, kAccountText, {bare_unsupported}, no_rekening, {&r})[0].analysis_explanation);
}

// The enhancement spelt out on strings, step by step, with the string-based
// helpers: what the id-based path must agree with.
struct Expected {
  // Score the enhancer must return; it is the input score when nothing supports the finding.
  double score;
  // Supportive word in UTF-8; empty when nothing supports the finding.
  std::string word;
};

// Builds the items as ExtractSurroundingWords would, but keeps repeats, then adds the caller words
// and matches with FindSupportiveWord. Repeats cannot change the answer, because matching only
// asks whether some item fits a word.
Expected Reference(const LemmaContextEnhancer& e, const nlp::NlpArtifacts& a, const Words& lemmas,
                   const LemmaContextEnhancer::KeywordSet& keys, const RecognizerResult& f,
                   const EntityRecognizer& r, const Words& caller) {
  Words items;
  // No tokens at all give the single empty item, as ExtractSurroundingWords does.
  if (a.tokens.empty()) {
    items = {U""};
  } else if (const auto index = LemmaContextEnhancer::TokenIndex(a, f.start)) {
    const auto& s = e.settings();
    for (auto part :
         {LemmaContextEnhancer::AddNWords(*index, s.context_prefix_count, lemmas, keys, true),
          LemmaContextEnhancer::AddNWords(*index, s.context_suffix_count, lemmas, keys, false),
          e.ExtractPhrases(*index, s.context_prefix_count, lemmas, keys, true),
          e.ExtractPhrases(*index, s.context_suffix_count, lemmas, keys, false)}) {
      items.insert(items.end(), part.begin(), part.end());
    }
  }
  items.insert(items.end(), caller.begin(), caller.end());
  Words context;
  for (const auto& w : r.context()) context.push_back(text::FromUtf8(w));
  const std::u32string word = LemmaContextEnhancer::FindSupportiveWord(items, context);
  if (word.empty()) return {f.score, ""};
  const auto& s = e.settings();
  // With factor 0.45 and floor 0.46, a score of 0.01 gives 0.46, and 0.9 gives 1.35 before the
  // cap.
  double score =
      std::max(f.score + s.context_similarity_factor, s.min_score_with_context_similarity);
  return {std::min(score, ContextAwareEnhancer::kMaxScore), text::ToUtf8(word)};
}

// The corpus is read in parts of five seeds, tests of their own that run side by side.
class AgreesWithTheStepsOnAGeneratedCorpusTest : public ::testing::TestWithParam<unsigned> {};

// The built-in pipeline processes each seed's generated text, which then gets 120 random findings
// from six recognizers. The text is enhanced under four settings, and every result must equal
// Reference exactly.
TEST_P(AgreesWithTheStepsOnAGeneratedCorpusTest, OnStrings) {
  const unsigned first_seed = GetParam();
  // Bank is capitalised to check that recognizer words are lowered.
  StubRecognizer account("AccountRecognizer", {"rekening", "Bank"});
  StubRecognizer phrase("PhraseRecognizer", {"nomor rekening", "kartu kredit"});
  StubRecognizer partial("PartialRecognizer", {"rek", "valid thru", "ktp"});
  StubRecognizer accented("AccentedRecognizer", {"caf\u00e9", "i\u0307zin", "NIK"});
  StubRecognizer none("PlainRecognizer", {});
  // More words than one 64-bit set holds: the later ones are looked for too.
  std::vector<std::string> many;
  // Sixty-six filler words push the real words past position 64.
  for (int i = 0; i < 66; ++i) many.push_back("zq" + std::to_string(i));
  many.insert(many.end(), {"rek", "nomor rekening", "bank", ""});
  StubRecognizer lots("ManyWordsRecognizer", many);
  const std::vector<const EntityRecognizer*> recognizers = {&account,  &phrase, &partial,
                                                            &accented, &none,   &lots};
  // With messages on, findings are taken in their own order rather than by
  // start, so what is learnt of each token is kept for the whole call.
  struct QuietSink : LogSink {
    // Reporting every level as enabled turns the enhancer's messages on, while Write drops the
    // text so nothing is printed.
    bool Enabled(Level) const override { return true; }
    void Write(Level, const std::string&) const override {}
  };
  // Static, so the address handed to set_log_sink stays valid for the whole test.
  static const QuietSink sink;
  LemmaContextEnhancer logged = Enhancer(0.45, 0.46);
  logged.set_log_sink(&sink);
  const struct {
    const char* name;
    LemmaContextEnhancer enhancer;
  } settings[] = {
      {"text analyzer", Enhancer(0.45, 0.46)},
      {"wide reach both ways, long phrases", Enhancer(0.35, 0.4, 8, 3, 4)},
      {"no reach", Enhancer(0.35, 0.4, 0, 0, 1)},
      {"text analyzer, messages on", logged},
  };
  // The text is processed with language code id, so lemmas and keywords come from the pipeline
  // rather than from blank tokens.
  const nlp::Pipeline& pipeline = nlp::Pipeline::Builtin("en_core_web_sm");
  // These scores fall below the floor, in the plain sum and past the cap, so each branch of the
  // arithmetic is reached.
  const double scores[] = {0.01, 0.3, 0.5, 0.9};
  for (unsigned seed = first_seed; seed < first_seed + 5; ++seed) {
    const std::u32string text = nlp::testing::GeneratedText(seed, 400);
    const nlp::NlpArtifacts a = pipeline.Process(text, "id");
    const Words lemmas = a.LemmaStrings();
    const Words keyword_list = a.KeywordStrings();
    const LemmaContextEnhancer::KeywordSet keys(keyword_list.begin(), keyword_list.end());
    std::mt19937 rng(seed);
    std::vector<RecognizerResult> raw;
    for (int i = 0; i < 120; ++i) {
      // Starts range up to four past the text end, so some findings fall after the last token.
      const int64_t start = static_cast<int64_t>(rng() % (text.size() + 5));
      raw.push_back(Finding(*recognizers[rng() % recognizers.size()], start, start + 3,
                            scores[rng() % std::size(scores)]));
    }
    const std::vector<std::string> caller =
        seed % 3 == 0 ? std::vector<std::string>{"Kartu", "nomor Rek"} : std::vector<std::string>{};
    Words caller_lower;
    for (const auto& c : caller) caller_lower.push_back(nlp::ToLower(text::FromUtf8(c)));
    for (const auto& s : settings) {
      SCOPED_TRACE(std::string(s.name) + ", seed " + std::to_string(seed));
      const auto out = Enhance(s.enhancer, text, raw, a, recognizers, caller);
      ASSERT_EQ(out.size(), raw.size());
      int raised = 0;
      for (size_t i = 0; i < raw.size(); ++i) {
        // Finds the finding's recognizer by the id in its metadata, the same key the enhancer
        // uses.
        const auto* r =
            recognizers[std::find_if(recognizers.begin(), recognizers.end(),
                                     [&](const EntityRecognizer* x) {
                                       return std::get<std::string>(
                                                  *raw[i].recognition_metadata.Find(
                                                      kRecognizerIdentifierKey)) == x->id();
                                     }) -
                        recognizers.begin()];
        const Expected want = Reference(s.enhancer, a, lemmas, keys, raw[i], *r, caller_lower);
        // Scores are compared exactly, not within a tolerance, so Reference must reach the very
        // same double.
        ASSERT_EQ(out[i].score, want.score) << "finding " << i;
        ASSERT_EQ(out[i].analysis_explanation->supportive_context_word, want.word)
            << "finding " << i;
        raised += out[i].score != raw[i].score;
      }
      // The corpus must exercise both outcomes.
      EXPECT_GT(raised, 0);
      EXPECT_LT(raised, static_cast<int>(raw.size()));
    }
  }
}

// Three instances cover seeds 1 to 15, five seeds each, and each is named by its seed range.
INSTANTIATE_TEST_SUITE_P(LemmaContextEnhancerTest, AgreesWithTheStepsOnAGeneratedCorpusTest,
                         ::testing::Values(1u, 6u, 11u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "Seeds" + std::to_string(info.param) + "To" +
                                  std::to_string(info.param + 4);
                         });

}  // namespace
}  // namespace zp::analysis
