/*
 * Checks Subject::OverlapsUrl against regex::OverlapsAny over every URL span that
 * regex::FindUrlSpans finds. Texts are random joins of URL-like pieces, hosts, emails and
 * punctuation, and every non-empty span of each text is tried.
 */
#include "analysis/subject.h"

#include <gtest/gtest.h>

#include <random>

#include "regex/url_spans.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace {

// The local test must agree with the test against all URL spans of the text
// for every span, whatever surrounds it.
TEST(SubjectTest, LocalUrlOverlapAgreesWithAllSpans) {
  // Links, bare hosts, an email, ports, trailing punctuation, brackets and separators such as the
  // ideographic space put URL edges in many different surroundings.
  const std::vector<std::u32string> pieces = {U"https://x.co/a?b=1.",
                                              U"www.Velquora.id",
                                              U"PT Maju",
                                              U"budi@mail.com",
                                              U"a.b",
                                              U"(",
                                              U")",
                                              U".",
                                              U",",
                                              U" ",
                                              U"\n",
                                              U"\u3000",
                                              U"x-y.org:8080/p",
                                              U"Velquora",
                                              U"1.5",
                                              U"@",
                                              U"_",
                                              U"host.com:8/x"};
  // A fixed seed gives the same 300 texts on every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::u32string text;
    // Each text joins one to eight pieces.
    const int n = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
    Subject subject(text);
    // Spans are taken from subject.text(), the same text that OverlapsUrl examines.
    const auto spans = regex::FindUrlSpans(subject.text());
    const int64_t size = static_cast<int64_t>(text.size());
    for (int64_t s = 0; s < size; ++s) {
      // Every span [s,e) with e > s is tried. ASSERT stops at the first disagreement and prints
      // the text in UTF-8 with the span.
      for (int64_t e = s + 1; e <= size; ++e) {
        ASSERT_EQ(subject.OverlapsUrl(s, e), regex::OverlapsAny(spans, s, e))
            << text::ToUtf8(text) << " [" << s << ", " << e << ")";
      }
    }
  }
}

}  // namespace
}  // namespace zp::analysis
