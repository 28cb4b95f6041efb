// The engine's date and time recognizer: ISO dates (optionally with a time),
// numeric day-month-year and month-day-year dates, dates with English month
// names, and clock times.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_DATE_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_DATE_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether `day` exists in `month` (1 to 12) of the Gregorian `year`.
bool IsCalendarDate(int year, int month, int day);

// Returns whether a date-shaped text names a day of the calendar. With a month
// name, the day is its first number of one or two digits and the year its
// number of four; with a four-digit first number the order is year, month,
// day; otherwise the date holds when it exists as day-month-year or as
// month-day-year. A text with no date part (a clock time) holds.
bool IsPlausibleDate(std::u32string_view text);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_DATE_RECOGNIZER_H_
