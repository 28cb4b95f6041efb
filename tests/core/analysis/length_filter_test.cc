/*
 * Checks that the length filter keeps only findings at least two code points long and shorter than
 * kMaxPiiTextLength. It also checks that reversed or overflowing spans are removed and that
 * passing findings keep their order.
 */
#include "analysis/length_filter.h"

#include <gtest/gtest.h>

#include <limits>

#include "findings.h"

namespace zp::analysis {
namespace {

using test_support::R;

TEST(LengthFilterTest, Bounds) {
  // The extreme values make end minus start overflow int64_t, which must still mean removal.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const struct {
    const char* name;
    int64_t start, end;
    bool passes;
  } cases[] = {
      {"empty", 10, 10, false},
      {"one_code_point", 10, 11, false},
      {"two_code_points", 10, 12, true},
      {"longest_that_passes", 0, kMaxPiiTextLength - 1, true},
      {"max_length_removed", 0, kMaxPiiTextLength, false},
      {"longer_removed", 5, 5 + 1000, false},
      {"end_before_start", 12, 10, false},
      {"far_apart_overflow", -2, kMax, false},
      {"far_reversed_overflow", kMax, kMin + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PassesLengthFilter(R("A", c.start, c.end)), c.passes);
    // WithinPiiTextLength is only asked where end minus start is a non-negative length that cannot
    // overflow.
    if (c.end >= c.start && c.start >= 0) {
      EXPECT_EQ(WithinPiiTextLength(c.end - c.start), c.passes);
    }
  }
}

// In drops_between, B, one code point long, and C, exactly kMaxPiiTextLength long, are dropped,
// while A and D keep their places.
TEST(LengthFilterTest, KeepsOrderOfPassingFindings) {
  const struct {
    const char* name;
    std::vector<RecognizerResult> in;
    std::vector<std::string> kept;
  } cases[] = {
      {"none", {}, {}},
      {"all_pass", {R("B", 5, 9), R("A", 0, 3)}, {"B", "A"}},
      {"drops_between",
       {R("A", 0, 4), R("B", 2, 3), R("C", 1, 1 + kMaxPiiTextLength), R("D", 7, 20)},
       {"A", "D"}},
      {"all_removed", {R("A", 3, 4), R("B", 9, 2)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RecognizerResult> results = c.in;
    ApplyLengthFilter(results);
    std::vector<std::string> kept;
    for (const auto& r : results) kept.push_back(r.entity_type);
    EXPECT_EQ(kept, c.kept);
  }
}

}  // namespace
}  // namespace zp::analysis
