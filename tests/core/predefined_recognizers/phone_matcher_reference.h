// The phone recognizer as it was before candidates were shared: libphonenumber's
// matcher run once per region over each window of digits (runs of digits
// widened by 16 characters, overlapping windows merged). Kept as the reference
// that the recognizer's results must equal.
#ifndef ZP_TESTS_CORE_PREDEFINED_RECOGNIZERS_PHONE_MATCHER_REFERENCE_H_
#define ZP_TESTS_CORE_PREDEFINED_RECOGNIZERS_PHONE_MATCHER_REFERENCE_H_

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "regex/regex.h"
#include "text/code_points.h"
#include "text/span.h"

namespace zp::analysis::predefined::testing {

struct PhoneFinding {
  int64_t start;
  int64_t end;
  std::string region;
  friend bool operator==(const PhoneFinding&, const PhoneFinding&) = default;
};

// Returns what the windowed matcher finds in `text` for `regions`: each span
// once, from the first region that found it, spans inside a longer one left
// out, in text order.
inline std::vector<PhoneFinding> MatcherFindings(std::u32string_view text,
                                                 const std::vector<std::string>& regions) {
  using ::i18n::phonenumbers::PhoneNumberMatch;
  using ::i18n::phonenumbers::PhoneNumberMatcher;
  using ::i18n::phonenumbers::PhoneNumberUtil;
  constexpr int64_t kMargin = 16;
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  static const auto digits = regex::Regex::Compile(U"\\d+", 0);
  std::vector<text::Span> windows;
  const int64_t size = static_cast<int64_t>(text.size());
  digits->ForEachMatch(text, [&](const text::Span& run) {
    const int64_t start = std::max<int64_t>(0, run.start - kMargin);
    const int64_t end = std::min(size, run.end + kMargin);
    if (!windows.empty() && start <= windows.back().end) {
      windows.back().end = std::max(windows.back().end, end);
    } else {
      windows.push_back({start, end});
    }
  });

  std::vector<PhoneFinding> found;
  for (const text::Span& window : windows) {
    const std::string utf8 = text::ToUtf8(text.substr(window.start, window.length()));
    std::vector<int64_t> code_point_of_byte(utf8.size() + 1);
    int64_t code_point = -1;
    for (size_t i = 0; i < utf8.size(); ++i) {
      if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++code_point;
      code_point_of_byte[i] = code_point;
    }
    code_point_of_byte[utf8.size()] = code_point + 1;
    for (const std::string& region : regions) {
      PhoneNumberMatcher matcher(util, utf8, region, PhoneNumberMatcher::VALID,
                                 std::numeric_limits<int>::max());
      PhoneNumberMatch match;
      while (matcher.HasNext()) {
        if (!matcher.Next(&match)) break;
        if (match.length() <= 0) continue;
        const size_t begin = static_cast<size_t>(match.start());
        const size_t end = begin + static_cast<size_t>(match.length());
        if (end > utf8.size()) continue;
        std::string number_region;
        util.GetRegionCodeForNumber(match.number(), &number_region);
        if (number_region.empty() || number_region == "ZZ") number_region = region;
        found.push_back({window.start + code_point_of_byte[begin],
                         window.start + code_point_of_byte[end], std::move(number_region)});
      }
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  std::vector<PhoneFinding> kept;
  int64_t covered_until = -1;
  for (const PhoneFinding& f : found) {
    if (f.end <= covered_until) continue;
    covered_until = f.end;
    kept.push_back(f);
  }
  return kept;
}

}  // namespace zp::analysis::predefined::testing

#endif  // ZP_TESTS_CORE_PREDEFINED_RECOGNIZERS_PHONE_MATCHER_REFERENCE_H_
