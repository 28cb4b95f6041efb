/*
 * Tests PatternRecognizer: its construction rule, the order and scores of findings from regex
 * patterns and deny-list words, and how per-call regex flags replace the defaults. It also covers
 * one recognizer shared by many threads, the post-processing switches, validation by a subclass,
 * and offsets counted in code points. The helpers Options, Analyze and Spans set a fixed entity
 * and name, run one call over a Subject, and cut each result down to start, end and score.
 * Expected vectors can therefore be written inline.
 */
#include "analysis/pattern_recognizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "regex/python_flags.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace {

// Every recognizer built here reports entity "THING" under one name, so tests compare only spans,
// scores and explanations.
PatternRecognizerOptions Options(std::vector<PatternPtr> patterns,
                                 std::vector<std::string> deny_list = {}) {
  PatternRecognizerOptions o;
  o.supported_entity = "THING";
  o.name = "ThingRecognizer";
  o.patterns = std::move(patterns);
  o.deny_list = std::move(deny_list);
  return o;
}

std::vector<RecognizerResult> Analyze(PatternRecognizer& r, const std::u32string& text,
                                      AnalyzeOptions options = {}) {
  Subject subject(text);
  // The entity list is empty and the NLP artifacts are null, so findings come from the patterns
  // and the deny list alone.
  return r.Analyze(subject, {}, nullptr, options);
}

// Defaulted equality compares scores as exact doubles, so expected scores must be the very values
// the recognizer stores.
struct Found {
  int64_t start, end;
  double score;
  friend bool operator==(const Found&, const Found&) = default;
};

std::vector<Found> Spans(const std::vector<RecognizerResult>& results) {
  std::vector<Found> out;
  for (const auto& r : results) out.push_back({r.start, r.end, r.score});
  return out;
}

TEST(PatternRecognizerTest, NeedsPatternsOrDenyList) {
  // With neither patterns nor a deny list the constructor throws; a deny list on its own is
  // enough.
  EXPECT_THROW(PatternRecognizer(Options({})), std::invalid_argument);
  EXPECT_NO_THROW(PatternRecognizer(Options({}, {"word"})));
}

TEST(PatternRecognizerTest, ReportsEveryMatchInPatternOrderThenDenyList) {
  PatternRecognizer r(Options({std::make_shared<Pattern>("four", "\\b\\d{4}\\b", 0.4),
                               std::make_shared<Pattern>("two", "\\b\\d{2}\\b", 0.2)},
                              {"Alpha", "Alpha Beta"}));
  const auto results = Analyze(r, U"12 3456 alpha beta 78");
  // In "12 3456 alpha beta 78", pattern "four" gives [3,7) at 0.4 first, then "two" gives [0,2)
  // and [19,21) at 0.2, and the deny list comes last. Results are therefore grouped by pattern in
  // declaration order, not sorted by position. The deny list matches "alpha beta"
  // case-insensitively and reports only the longer phrase [8,18) at 1.0, not "alpha" alone.
  EXPECT_EQ(Spans(results),
            (std::vector<Found>{{3, 7, 0.4}, {0, 2, 0.2}, {19, 21, 0.2}, {8, 18, 1.0}}));
  const auto& first = results.front();
  EXPECT_EQ(first.entity_type, "THING");
  ASSERT_TRUE(first.analysis_explanation);
  EXPECT_EQ(first.analysis_explanation->pattern_name, "four");
  EXPECT_EQ(first.analysis_explanation->original_score, 0.4);
  // The recognizer's id is stored in the metadata as a string under kRecognizerIdentifierKey.
  const auto* id = first.recognition_metadata.Find(kRecognizerIdentifierKey);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(std::get<std::string>(*id), r.id());
}

TEST(PatternRecognizerTest, DenyListWordsAreLiteral) {
  PatternRecognizer r(Options({}, {"A.B", "x*", "(Beta"}));
  // In "AxB A.B x xx* (Beta", only "A.B" at [4,7) and "(Beta" at [14,19) are found. "AxB" does not
  // match, so the dot is literal. The lone "x" does not match, so the star is no quantifier. The
  // paren opens no group.
  EXPECT_EQ(Spans(Analyze(r, U"AxB A.B x xx* (Beta")),
            (std::vector<Found>{{4, 7, 1.0}, {14, 19, 1.0}}));
}

TEST(PatternRecognizerTest, LargeDenyListFindsItsWordsExplainedOneByOne) {
  // A hundred thousand words: matched in one pass, each finding explained by
  // its own word rather than by the whole list.
  std::vector<std::string> words;
  // The words run from "w0x" to "w99999x".
  for (int i = 0; i < 100000; ++i) words.push_back("w" + std::to_string(i) + "x");
  PatternRecognizer r(Options({}, words));
  const auto results = Analyze(r, U"W17X, w99999x w5 w123x_ w42x");
  // "W17X" at [0,4) matches case-insensitively, and "w99999x" and "w42x" match. "w5" is not a
  // listed word, and the listed "w123x" is not reported where an underscore follows it.
  EXPECT_EQ(Spans(results), (std::vector<Found>{{0, 4, 1.0}, {6, 13, 1.0}, {24, 28, 1.0}}));
  ASSERT_TRUE(results.front().analysis_explanation);
  EXPECT_EQ(results.front().analysis_explanation->pattern_name, "deny_list");
  // The explanation holds the list word as given ("w17x"), not the text as written ("W17X").
  EXPECT_EQ(results.front().analysis_explanation->pattern, LiteralWordsExpression({"w17x"}));
  EXPECT_EQ(results.back().analysis_explanation->pattern, LiteralWordsExpression({"w42x"}));
}

TEST(PatternRecognizerTest, DenyListFollowsCallFlags) {
  PatternRecognizer r(Options({}, {"Kyvornel"}));
  // With default flags both spellings match, so the defaults include ignoring case.
  EXPECT_EQ(Spans(Analyze(r, U"kyvornel Kyvornel")),
            (std::vector<Found>{{0, 8, 1.0}, {9, 17, 1.0}}));
  // kDotAll alone replaces the defaults, which drops case-insensitivity, so only the exact
  // "Kyvornel" at [9,17) remains.
  EXPECT_EQ(Spans(Analyze(r, U"kyvornel Kyvornel", {regex::kDotAll})),
            (std::vector<Found>{{9, 17, 1.0}}));
  // Verbose flags take the expression itself; the spans are the same.
  EXPECT_EQ(Spans(Analyze(r, U"kyvornel Kyvornel", {regex::kVerbose | regex::kIgnoreCase})),
            (std::vector<Found>{{0, 8, 1.0}, {9, 17, 1.0}}));
  // A call whose flags include kLocale throws regex::RegexError rather than returning findings.
  EXPECT_THROW(Analyze(r, U"kyvornel", {regex::kLocale}), regex::RegexError);
}

// Threads sharing one recognizer, each asking first for flags no call has
// used yet, find what a recognizer of their own finds.
TEST(PatternRecognizerTest, ThreadsShareOneRecognizer) {
  const std::vector<std::string> words = {"Kyvornel", "Yavrek Quelbrix", "x*", "Zundrix"};
  const auto patterns = [] {
    return std::vector<PatternPtr>{std::make_shared<Pattern>("four", "\\b\\d{4}\\b", 0.4),
                                   std::make_shared<Pattern>("word", "\\bK\\w+", 0.3)};
  };
  // Six flag sets, including no flags at all and combinations with case-insensitivity.
  const uint32_t flag_sets[] = {regex::kDefaultRecognizerFlags,
                                0,
                                regex::kIgnoreCase,
                                regex::kDotAll,
                                regex::kVerbose | regex::kIgnoreCase,
                                regex::kAscii | regex::kIgnoreCase};
  const std::u32string text =
      U"kyvornel Kyvornel 1234 yavrek quelbrix, ZUNDRIX x* Kilo 56789 Kyvornel_";
  // Each reference comes from a fresh recognizer used once, so no earlier call with other flags
  // can shape it.
  std::vector<std::vector<Found>> expected;
  for (uint32_t flags : flag_sets) {
    PatternRecognizer own(Options(patterns(), words));
    expected.push_back(Spans(Analyze(own, text, {flags})));
  }
  PatternRecognizer shared(Options(patterns(), words));
  constexpr size_t kThreads = 8;
  std::vector<std::vector<int>> mismatches(kThreads, std::vector<int>(std::size(flag_sets)));
  // Threads spin on this flag until all are created. They then start together and race on the
  // first use of each flag set.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < 20; ++round) {
        for (size_t k = 0; k < std::size(flag_sets); ++k) {
          // Each thread walks the flag sets from its own place.
          const size_t i = (k + t) % std::size(flag_sets);
          // Each thread writes only its own row of the mismatch counts, and the rows are read only
          // after every join.
          if (Spans(Analyze(shared, text, {flag_sets[i]})) != expected[i]) ++mismatches[t][i];
        }
      }
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  for (size_t i = 0; i < std::size(flag_sets); ++i) {
    SCOPED_TRACE("flags " + std::to_string(flag_sets[i]));
    // An empty reference would let a broken shared recognizer pass, so each flag set must find
    // something in the text.
    EXPECT_FALSE(expected[i].empty());
    for (size_t t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t][i], 0) << "thread " << t;
  }
}

TEST(PatternRecognizerTest, CallFlagsReplaceDefaultFlags) {
  PatternRecognizer r(Options({std::make_shared<Pattern>("p", "abc", 0.5)}));
  // Default flags let "abc" match "ABC". With kDotAll in their place the match is case-sensitive
  // and finds nothing.
  EXPECT_EQ(Analyze(r, U"ABC").size(), 1u);
  EXPECT_EQ(Analyze(r, U"ABC", {regex::kDotAll}).size(), 0u);
}

TEST(PatternRecognizerTest, PostProcessing) {
  // The inline "(?-i:...)" turns off ignore-case inside the group, so "PT" and the capital must
  // match exactly even under the default flags.
  auto pattern = std::make_shared<Pattern>("org", "(?-i:PT\\s[A-Z][a-z]+)", 0.5);
  PatternRecognizer r(Options({pattern}));
  const std::u32string text = U"PT DeLuna, https://x.id/PT Maju";
  // "[A-Z][a-z]+" stops at "De" in "DeLuna", giving [0,5). "PT Maju" after the URL's slash gives
  // [24,31).
  EXPECT_EQ(Spans(Analyze(r, text)), (std::vector<Found>{{0, 5, 0.5}, {24, 31, 0.5}}));
  r.set_extend_to_word_end(true);
  r.set_exclude_url_overlaps(true);
  r.set_result_score_cap(0.2);
  // Extending to the word end grows the first finding to [0,9). Excluding URL overlaps drops the
  // one at [24,31) inside the link. The cap lowers 0.5 to 0.2.
  EXPECT_EQ(Spans(Analyze(r, text)), (std::vector<Found>{{0, 9, 0.2}}));
}

class DigitsOnly : public PatternRecognizer {
 public:
  using PatternRecognizer::PatternRecognizer;
  // Returns false for a match starting with '0' and true otherwise; m.front() relies on the
  // pattern "\d+" never giving an empty match.
  std::optional<bool> ValidateResult(std::u32string_view m) const override {
    return m.front() != U'0';
  }
};

TEST(PatternRecognizerTest, ValidationScoresOneOrDrops) {
  DigitsOnly r(Options({std::make_shared<Pattern>("n", "\\d+", 0.3)}));
  // "12" validates true, so its score is raised to 1.0; "034" validates false and is dropped
  // rather than kept at 0.3.
  EXPECT_EQ(Spans(Analyze(r, U"12 034")), (std::vector<Found>{{0, 2, 1.0}}));
}

TEST(PatternRecognizerTest, SurrogatesDoNotMoveOffsets) {
  PatternRecognizer r(Options({std::make_shared<Pattern>("n", "\\d+", 0.5)}));
  std::u32string text = U"x 12";
  // A lone high surrogate is stored as one code point. Offsets count code points, so the digits
  // stay at [2,4).
  text[0] = static_cast<char32_t>(0xD800);
  EXPECT_EQ(Spans(Analyze(r, text)), (std::vector<Found>{{2, 4, 0.5}}));
}

}  // namespace
}  // namespace zp::analysis
