/*
 * Checks whether a date-shaped text names a real calendar day. IsPlausibleDate scans the text
 * once, collecting each digit run as a Number (value and digit count), the first English month
 * name that a word gives through MonthOfName, and whether a '/', '-' or '.' follows a digit. It
 * then picks the day, month and year by shape and hands them to IsCalendarDate, which checks the
 * month's length with Gregorian leap years.
 */
#include "predefined_recognizers/date_recognizer.h"

#include <array>

#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {
namespace {

// Returns the month (1 to 12) that the lower-case ASCII `word` names, or 0.
int MonthOfName(std::string_view word) {
  static constexpr std::array<std::string_view, 12> kNames = {
      "january", "february", "march",     "april",   "may",      "june",
      "july",    "august",   "september", "october", "november", "december"};
  if (word.size() < 3) return 0;
  for (size_t i = 0; i < kNames.size(); ++i) {
    // A word matches a full name, its three-letter start, or "sept" for September (index 8); for
    // example "sep" and "sept" both give 9.
    if (word == kNames[i] || word == kNames[i].substr(0, 3) || (i == 8 && word == "sept")) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

struct Number {
  int value;
  size_t digits;
};

}  // namespace

bool IsCalendarDate(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  // For example, 2024 and 2000 are leap years but 1900 is not, so IsCalendarDate(2024, 2, 29)
  // holds and IsCalendarDate(2023, 2, 29) does not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsPlausibleDate(std::u32string_view text) {
  std::vector<Number> numbers;
  int month_by_name = 0;
  bool date_separator = false;
  size_t i = 0;
  while (i < text.size()) {
    const char32_t c = text[i];
    if (c >= U'0' && c <= U'9') {
      Number n{0, 0};
      // Digits past the ninth cannot make a date; stop them overflowing.
      while (i < text.size() && text[i] >= U'0' && text[i] <= U'9') {
        if (n.digits < 9) n.value = n.value * 10 + static_cast<int>(text[i] - U'0');
        ++n.digits;
        ++i;
      }
      numbers.push_back(n);
    } else if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
      std::string word;
      while (i < text.size() &&
             ((text[i] >= U'a' && text[i] <= U'z') || (text[i] >= U'A' && text[i] <= U'Z'))) {
        // Only ASCII letters reach here, so setting bit 0x20 lower-cases them for MonthOfName.
        word.push_back(static_cast<char>(text[i] | 0x20));
        ++i;
      }
      // Only the first word that names a month counts; later month words are ignored.
      if (!month_by_name) month_by_name = MonthOfName(word);
    } else {
      // Only a separator after a digit: the dots of "p.m." are not one.
      const bool after_digit = i > 0 && text[i - 1] >= U'0' && text[i - 1] <= U'9';
      if (after_digit && (c == U'/' || c == U'-' || c == U'.')) date_separator = true;
      ++i;
    }
  }
  if (month_by_name) {
    const Number* day = nullptr;
    const Number* year = nullptr;
    for (const Number& n : numbers) {
      // In "1 August 2024", the day is 1 (the first number of at most two digits) and the year is
      // 2024 (the first number of exactly four).
      if (!day && n.digits <= 2) day = &n;
      if (!year && n.digits == 4) year = &n;
    }
    return day && year && IsCalendarDate(year->value, month_by_name, day->value);
  }
  // "14:30" has no separator after a digit, so it passes as a time.
  if (!date_separator || numbers.size() < 3) return true;  // a clock time
  const Number &a = numbers[0], &b = numbers[1], &c = numbers[2];
  if (a.digits == 4) return IsCalendarDate(a.value, b.value, c.value);
  // "03/04/2024" holds as 3 April or as 4 March; "31/12/2024" holds only as day-month-year. A
  // third number without four digits fails.
  return c.digits == 4 &&
         (IsCalendarDate(c.value, b.value, a.value) || IsCalendarDate(c.value, a.value, b.value));
}

}  // namespace zp::analysis::predefined
