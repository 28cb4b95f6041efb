#include "analysis/pattern_scan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/pattern_recognizer.h"
#include "predefined_recognizers/predefined_recognizers.h"
#include "regex/python_flags.h"
#include "scan_corpus.h"
#include "system_recognizers/project_name.h"
#include "system_recognizers/table.h"

namespace zp::analysis {
namespace {

struct Found {
  std::string type;
  int64_t start, end;
  double score;
  std::string pattern_name;
  friend bool operator==(const Found&, const Found&) = default;
};

std::vector<Found> Summary(const std::vector<RecognizerResult>& results) {
  std::vector<Found> out;
  for (const auto& r : results) {
    out.push_back(
        {r.entity_type, r.start, r.end, r.score,
         r.analysis_explanation ? r.analysis_explanation->pattern_name.value_or("") : ""});
  }
  return out;
}

// Every pattern recognizer of the system, and a project recognizer with
// names of the caller.
std::vector<std::unique_ptr<EntityRecognizer>> AllPatternRecognizers() {
  std::vector<std::unique_ptr<EntityRecognizer>> all;
  for (const auto& row : recognizers::SystemRecognizers()) {
    if (!recognizers::IsPatternOnly(row)) continue;
    all.push_back(recognizers::MakeSystemRecognizer(row, "id"));
  }
  all.push_back(recognizers::MakeProjectNameRecognizer("id", {"Alpha Beta", "(Beta", "Falcon"}));
  for (auto& r : predefined::MakePredefinedRecognizers()) {
    if (dynamic_cast<PatternRecognizer*>(r.get())) all.push_back(std::move(r));
  }
  return all;
}

// The findings of every recognizer with the scan are those without it, on
// generated texts under several flag sets.
TEST(PatternScanTest, FindingsMatchRunningEveryPattern) {
  const auto owned = AllPatternRecognizers();
  std::vector<EntityRecognizer*> recognizers;
  for (const auto& r : owned) recognizers.push_back(r.get());
  const uint32_t flag_sets[] = {regex::kDefaultRecognizerFlags, 0, regex::kIgnoreCase,
                                regex::kAscii | regex::kIgnoreCase};
  size_t skipped = 0;
  for (uint32_t flags : flag_sets) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
      const Subject subject(testing::ScanCorpusText(seed, 30 + seed % 5 * 40));
      AnalyzeOptions plain{flags};
      AnalyzeOptions scanned{flags};
      const PatternScan scan(subject, recognizers, scanned, PatternScan::Compile::kNow);
      scanned.pattern_scan = &scan;
      for (EntityRecognizer* r : recognizers) {
        SCOPED_TRACE(r->name() + " flags " + std::to_string(flags) + " seed " +
                     std::to_string(seed));
        EXPECT_EQ(Summary(r->Analyze(subject, {}, nullptr, scanned)),
                  Summary(r->Analyze(subject, {}, nullptr, plain)));
        if (auto* p = dynamic_cast<PatternRecognizer*>(r)) {
          for (const auto& pattern : p->patterns()) {
            if (!scan.MayMatch(*pattern->Compiled(flags))) ++skipped;
          }
        }
      }
    }
  }
  // The comparison means something only if the scan let some pattern go.
  EXPECT_GT(skipped, 0u);
}

TEST(PatternScanTest, PatternsOutsideTheScanAlwaysRun) {
  auto recognizer = recognizers::MakeProjectNameRecognizer("en", {});
  EntityRecognizer* scanned_only[] = {recognizer.get()};
  const Subject subject(U"no names here");
  const PatternScan scan(subject, scanned_only, AnalyzeOptions{}, PatternScan::Compile::kNow);
  const auto other = regex::Regex::Compile(U"\\bnames\\b", regex::kDefaultRecognizerFlags);
  EXPECT_TRUE(scan.MayMatch(*other));
  // The project names are found by the literal pass; only the lead of their
  // pattern is scanned for.
  const Pattern& project = *recognizer->patterns().front();
  EXPECT_FALSE(scan.MayMatch(*project.CompiledLead(regex::kDefaultRecognizerFlags)));
  EXPECT_TRUE(scan.MayMatch(*project.Compiled(regex::kDefaultRecognizerFlags)));
}

// The first analysis of a new set of patterns does not wait for its compile:
// it scans nothing, so every pattern runs; once the compile is done in the
// background, analyses scan. Of many sets asked for at once, those left out
// while others compile are compiled by later analyses.
TEST(PatternScanTest, CompilesInTheBackgroundWhileEveryPatternRuns) {
  std::vector<std::unique_ptr<PatternRecognizer>> owned;
  for (int i = 0; i < 6; ++i) {
    PatternRecognizerOptions options;
    options.supported_entity = "TEST";
    options.patterns = {
        std::make_shared<Pattern>("p", "\\bbackground" + std::to_string(i) + "\\d\\b", 0.5)};
    owned.push_back(std::make_unique<PatternRecognizer>(std::move(options)));
  }
  const Subject subject(U"nothing to find");
  const auto scanned = [&](PatternRecognizer& r) {
    EntityRecognizer* only[] = {&r};
    const PatternScan scan(subject, only, AnalyzeOptions{});
    return !scan.MayMatch(*r.patterns().front()->Compiled(regex::kDefaultRecognizerFlags));
  };
  for (auto& r : owned) EXPECT_FALSE(scanned(*r));
  for (auto& r : owned) {
    bool done = false;
    for (int attempt = 0; attempt < 6000 && !done; ++attempt) {
      done = scanned(*r);
      if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(done);
  }
}

}  // namespace
}  // namespace zp::analysis
