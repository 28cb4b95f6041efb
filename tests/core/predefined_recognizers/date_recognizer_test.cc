/*
 * Tests the calendar check and the date recognizer built from its pattern-only definition.
 * IsCalendarDate decides whether a year, month and day exist. The recognizer table shows that a
 * textual match still needs a real day, in whichever of the day-first or month-first orders fits.
 * Hits are compared through ExpectHits, and a separate test checks offsets in code points.
 */
#include "predefined_recognizers/date_recognizer.h"

#include <gtest/gtest.h>

#include "predefined_recognizers/pattern_only_recognizers.h"
#include "recognizer_test_support.h"
#include "text/code_points.h"

namespace zp::analysis::predefined {
namespace {

using testing::Analyze;
using testing::ExpectHits;

// 1900 is divisible by 100 but not by 400, so it has no 29 February. 2000 is divisible by 400, so
// it does.
TEST(CalendarTest, Table) {
  const struct {
    int year, month, day;
    bool valid;
  } cases[] = {
      {2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
      {2024, 4, 30, true}, {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false},
      {2024, 0, 1, false}, {2024, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    EXPECT_EQ(IsCalendarDate(c.year, c.month, c.day), c.valid);
  }
}

TEST(DateRecognizerTest, FindsDatesAndTimes) {
  PatternOnlyRecognizer r(PatternOnlyDefinitionNamed("DateRecognizer"));
  // Dates score 0.6 and times 0.4. A numeric date is kept when either its day-month or its
  // month-day reading is a real day, and its separators must match.
  ExpectHits(r, {
                    {"ISO", "due 2024-01-12.", {{"2024-01-12", 0.6}}},
                    {"ISO with time and zone",
                     "at 2024-01-12T10:30:00+07:00 local",
                     {{"2024-01-12T10:30:00+07:00", 0.6}}},
                    {"ISO UTC", "2024-01-12T10:30Z", {{"2024-01-12T10:30Z", 0.6}}},
                    {"ISO leap day", "2024-02-29", {{"2024-02-29", 0.6}}},
                    {"ISO not a day", "2023-02-29 and 2024-02-30", {}},
                    {"year first with slashes", "2024/1/12", {{"2024/1/12", 0.6}}},
                    {"day first", "31/12/2024", {{"31/12/2024", 0.6}}},
                    {"month first", "12/31/2024", {{"12/31/2024", 0.6}}},
                    {"dots", "1.2.2024", {{"1.2.2024", 0.6}}},
                    {"neither order is a day", "31.04.2024 and 13/13/2024", {}},
                    {"mixed separators", "12/01-2024", {}},
                    {"day and month name", "born 12 January 2024 in", {{"12 January 2024", 0.6}}},
                    {"ordinal and of", "the 3rd of Sept. 2024", {{"3rd of Sept. 2024", 0.6}}},
                    {"month name first", "January 12, 2024.", {{"January 12, 2024", 0.6}}},
                    {"abbreviated", "Feb 29 2024", {{"Feb 29 2024", 0.6}}},
                    {"no such day", "31 February 2024, Feb 29 2023", {}},
                    {"time", "meet at 10:30 am", {{"10:30 am", 0.4}}},
                    {"time with seconds", "23:59:59", {{"23:59:59", 0.4}}},
                    {"time with dotted p.m.", "10:30:45 p.m.", {{"10:30:45 p.m.", 0.4}}},
                    {"not a time", "24:00 or 7:60", {}},
                    {"time inside a longer colon run", "fe80:10:30::1 12:30:45:99", {}},
                });
}

TEST(DateRecognizerTest, OffsetsCountCodePoints) {
  PatternOnlyRecognizer r(PatternOnlyDefinitionNamed("DateRecognizer"));
  // Offsets count code points: "Tanggal lahir " is 14, the cake emoji adds one, and " : " brings
  // the date to 18. Its 10 characters end at 28, whereas UTF-8 bytes would give a start of 21.
  const auto results = Analyze(r, "Tanggal lahir 🎂 : 17/08/1945");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].start, 18);
  EXPECT_EQ(results[0].end, 28);
  EXPECT_EQ(results[0].entity_type, "DATE_TIME");
}

}  // namespace
}  // namespace zp::analysis::predefined
