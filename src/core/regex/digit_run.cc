#include "regex/digit_run.h"

#include "regex/char_sets.h"
#include "regex/python_flags.h"

namespace zp::regex {

std::optional<DigitRunShape> DigitRunShapeOf(std::u32string_view pattern, uint32_t flags) {
  if (flags & (kVerbose | kLocale)) return std::nullopt;
  constexpr std::u32string_view kOpen = U"\\b";
  constexpr std::u32string_view kCount = U"\\d{";
  constexpr std::u32string_view kClose = U"}\\b";
  if (!pattern.starts_with(kOpen) || !pattern.ends_with(kClose)) return std::nullopt;
  std::u32string_view body = pattern.substr(kOpen.size());
  body.remove_suffix(kClose.size());
  DigitRunShape shape;
  while (!body.empty() && body.front() >= U'0' && body.front() <= U'9') {
    shape.prefix.push_back(body.front());
    body.remove_prefix(1);
  }
  if (!body.starts_with(kCount)) return std::nullopt;
  body.remove_prefix(kCount.size());
  // A count of one to four digits, without a leading zero.
  if (body.empty() || body.size() > 4 || body.front() == U'0') return std::nullopt;
  size_t count = 0;
  for (char32_t c : body) {
    if (c < U'0' || c > U'9') return std::nullopt;
    count = count * 10 + static_cast<size_t>(c - U'0');
  }
  shape.length = shape.prefix.size() + count;
  return shape;
}

std::vector<text::Span> FindDigitRuns(std::u32string_view text, uint32_t flags) {
  const uint32_t classes = flags & kAscii;
  const auto is_digit = [&](char32_t c) {
    return c < 0x80 ? (c >= U'0' && c <= U'9') : IsDigitChar(c, classes);
  };
  const auto is_word = [&](char32_t c) {
    return c < 0x80 ? IsAsciiWordChar(c) : IsWordChar(c, classes);
  };
  std::vector<text::Span> runs;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < n && is_digit(text[j])) ++j;
    // Every digit is a word character, so a shorter run ends before one and
    // a run that starts inside this one follows one.
    if ((i == 0 || !is_word(text[i - 1])) && (j == n || !is_word(text[j]))) {
      runs.push_back({static_cast<int64_t>(i), static_cast<int64_t>(j)});
    }
    i = j;
  }
  return runs;
}

}  // namespace zp::regex
