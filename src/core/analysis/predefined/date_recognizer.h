// The engine's date and time recognizer: ISO dates (optionally with a time),
// numeric day-month-year and month-day-year dates, dates with English month
// names, and clock times.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_DATE_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_DATE_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kDateEntity = "DATE_TIME";

// Returns whether `day` exists in `month` (1 to 12) of the Gregorian `year`.
bool IsCalendarDate(int year, int month, int day);

// Returns whether a date-shaped text names a day of the calendar. With a month
// name, the day is its first number of one or two digits and the year its
// number of four; with a four-digit first number the order is year, month,
// day; otherwise the date holds when it exists as day-month-year or as
// month-day-year. A text with no date part (a clock time) holds.
bool IsPlausibleDate(std::u32string_view text);

struct DateOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kDateEntity);
  std::string name = "DateRecognizer";
};

class DateRecognizer : public PatternRecognizer {
 public:
  explicit DateRecognizer(DateOptions options = {});

  // Drops a match that IsPlausibleDate rejects, such as 2023-02-29.
  bool InvalidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_DATE_RECOGNIZER_H_
