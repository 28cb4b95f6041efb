/*
 * Builds one PatternRecognizer from a fixed list of digit-run expressions plus every system
 * recognizer pattern, each with score 0.5. Under three flag sets and 30 generated texts, it checks
 * that the recognizer reports exactly the non-empty matches of each compiled expression, pattern
 * by pattern in list order. It also counts how many patterns report a DigitRun, so the test fails
 * if none of them do.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/pattern_recognizer.h"
#include "regex/python_flags.h"
#include "scan_corpus.h"
#include "system_recognizers/table.h"

namespace zp::analysis {
namespace {

// The findings of digit-run expressions, served by the text's digit runs,
// are the matches of the expressions themselves on generated texts.
TEST(DigitRunsTest, FindingsAreTheExpressionMatches) {
  // Word-bounded runs of fixed and ranged length, some with a literal prefix, using both \d and
  // [0-9].
  std::vector<std::string> expressions = {
      "\\b\\d{1}\\b",      "\\b\\d{3}\\b",   "\\b62\\d{9}\\b",    "\\b3\\d{15}\\b",
      "\\b\\d{2,4}\\b",    "\\b[0-9]{9}\\b", "\\b[0-9]{8,17}\\b", "\\b[0-9]{7,12}\\b",
      "\\b9[0-9]{1,3}\\b", "\\b[0-9]{4}\\b"};
  for (const auto& row : recognizers::SystemRecognizers()) {
    for (const auto& p : row.patterns) expressions.push_back(p->regex());
  }
  std::vector<PatternPtr> patterns;
  for (const auto& e : expressions) patterns.push_back(std::make_shared<Pattern>("p", e, 0.5));
  PatternRecognizerOptions options;
  options.supported_entity = "NUMBER";
  options.patterns = patterns;
  PatternRecognizer recognizer(std::move(options));
  size_t served = 0;
  // Default recognizer flags, no flags, and ASCII; served adds up the non-null DigitRun results
  // over all three.
  for (uint32_t flags : {regex::kDefaultRecognizerFlags, uint32_t{0}, regex::kAscii}) {
    for (const auto& p : patterns) served += p->DigitRun(flags) != nullptr;
    for (unsigned seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE("flags " + std::to_string(flags) + " seed " + std::to_string(seed));
      // The seed picks the text, and its length cycles through 110, 160, 210 and 60 as seed % 4
      // goes 1, 2, 3, 0.
      const Subject subject(testing::ScanCorpusText(seed, 60 + seed % 4 * 50));
      std::vector<std::pair<int64_t, int64_t>> expected, found;
      for (const auto& p : patterns) {
        for (const auto& s : p->Compiled(flags)->FindAll(subject.text())) {
          // Empty matches are left out of the expectation, so the recognizer must report none of
          // them.
          if (s.start != s.end) expected.emplace_back(s.start, s.end);
        }
      }
      // Findings must come in the same pattern-major order as the expected list, since the vectors
      // are compared whole.
      for (const auto& r : recognizer.Analyze(subject, {}, nullptr, AnalyzeOptions{flags})) {
        found.emplace_back(r.start, r.end);
      }
      EXPECT_EQ(found, expected);
    }
  }
  // If no pattern reported a DigitRun under any flags, the comparisons above would never cover
  // that path.
  EXPECT_GT(served, 0u);
}

}  // namespace
}  // namespace zp::analysis
