// Helpers for the tables of the predefined-recognizer tests: run a recognizer
// over a UTF-8 text and compare what it found as (matched text, score).
#ifndef ZP_TESTS_CORE_PREDEFINED_RECOGNIZERS_RECOGNIZER_TEST_SUPPORT_H_
#define ZP_TESTS_CORE_PREDEFINED_RECOGNIZERS_RECOGNIZER_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/entity_recognizer.h"
#include "analysis/subject.h"
#include "text/code_points.h"

namespace zp::analysis::predefined::testing {

struct Hit {
  std::string text;  // the matched span, UTF-8
  double score;
  friend bool operator==(const Hit&, const Hit&) = default;
  friend void PrintTo(const Hit& h, std::ostream* os) {
    *os << "{\"" << h.text << "\", " << h.score << "}";
  }
};

// Returns the findings of `recognizer` in `utf8`, ordered by start then end.
inline std::vector<RecognizerResult> Analyze(EntityRecognizer& recognizer,
                                             const std::string& utf8) {
  Subject subject(text::FromUtf8(utf8));
  auto results = recognizer.Analyze(subject, {}, nullptr, {});
  std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  return results;
}

// Returns the findings as matched text and score, ordered as Analyze orders them.
inline std::vector<Hit> Hits(EntityRecognizer& recognizer, const std::string& utf8) {
  const std::u32string text = text::FromUtf8(utf8);
  std::vector<Hit> hits;
  for (const auto& r : Analyze(recognizer, utf8)) {
    hits.push_back(
        {text::ToUtf8(std::u32string_view(text).substr(r.start, r.end - r.start)), r.score});
  }
  return hits;
}

struct HitCase {
  const char* name;
  std::string text;
  std::vector<Hit> expected;
};

// Runs every case of `cases` through `recognizer`.
inline void ExpectHits(EntityRecognizer& recognizer, const std::vector<HitCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hits(recognizer, c.text), c.expected) << c.text;
  }
}

}  // namespace zp::analysis::predefined::testing

#endif  // ZP_TESTS_CORE_PREDEFINED_RECOGNIZERS_RECOGNIZER_TEST_SUPPORT_H_
