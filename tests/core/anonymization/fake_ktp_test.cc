/*
 * Drives FakeKtpNumber with a scripted draw callback that records every (lo, hi) range asked for
 * and returns preset values in order, then checks the 16-digit result and the sequence of ranges.
 */
#include "anonymization/fake_ktp.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zp::anonymization {
namespace {

TEST(FakeKtpNumberTest, DrawsInOrderAndPads) {
  using Ranges = std::vector<std::pair<int64_t, int64_t>>;
  const Ranges male_ranges = {{100000, 999999}, {1, 31}, {1, 12}, {0, 99}, {1, 9999}};
  // Female numbers differ only in the second range, 41..71 instead of 1..31. In "male_padded" the
  // draws 320101, 5, 7, 3 and 42 become 320101, 05, 07, 03 and 0042, with widths 6+2+2+2+4 = 16.
  const Ranges female_ranges = {{100000, 999999}, {41, 71}, {1, 12}, {0, 99}, {1, 9999}};
  const struct {
    const char* name;
    bool male;
    std::vector<int64_t> draws;
    Ranges ranges;
    std::string number;
  } cases[] = {
      {"male_padded", true, {320101, 5, 7, 3, 42}, male_ranges, "3201010507030042"},
      {"male_widest", true, {999999, 31, 12, 99, 9999}, male_ranges, "9999993112999999"},
      {"female_day_offset", false, {100000, 41, 1, 0, 1}, female_ranges, "1000004101000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ranges asked;
    size_t next = 0;
    const std::string number = FakeKtpNumber(c.male, [&](int64_t lo, int64_t hi) {
      asked.emplace_back(lo, hi);
      // at() throws if more draws are asked for than were scripted, which fails the case.
      return c.draws.at(next++);
    });
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(number.size(), 16u);
    EXPECT_EQ(asked, c.ranges);
  }
}

}  // namespace
}  // namespace zp::anonymization
