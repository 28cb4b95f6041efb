/*
 * Recognizes patterns that count digits between word boundaries and finds, in one walk, the runs
 * their matches must be. DigitRunShapeOf strips the `\b` ends, reads an ASCII digit prefix, the
 * class and a `{M}` or `{M,N}` count, and adds the prefix length to both bounds. FindDigitRuns
 * lists the longest digit runs with no word character beside them, which DigitRunShape::Fits then
 * filters by length and prefix.
 */
#include "regex/digit_run.h"

#include "regex/char_sets.h"
#include "regex/python_flags.h"
#include "text/char_tests.h"

namespace zp::regex {

namespace {

// Reads a count of one to four digits without a leading zero off the front
// of `body`.
std::optional<size_t> TakeCount(std::u32string_view& body) {
  size_t digits = 0, count = 0;
  // The value is built while scanning, so for `12,5}` count becomes 12 and `,5}` is left for the
  // caller.
  while (digits < body.size() && body[digits] >= U'0' && body[digits] <= U'9') {
    count = count * 10 + static_cast<size_t>(body[digits] - U'0');
    ++digits;
  }
  // `digits == 0` is tested first, so front() is never read on an empty body; a leading zero such
  // as `05` is refused because the prefix is not yet removed.
  if (digits == 0 || digits > 4 || body.front() == U'0') return std::nullopt;
  body.remove_prefix(digits);
  return count;
}

}  // namespace

std::optional<DigitRunShape> DigitRunShapeOf(std::u32string_view pattern, uint32_t flags) {
  if (flags & (kVerbose | kLocale)) return std::nullopt;
  constexpr std::u32string_view kOpen = U"\\b";
  constexpr std::u32string_view kClose = U"}\\b";
  if (!pattern.starts_with(kOpen) || !pattern.ends_with(kClose)) return std::nullopt;
  std::u32string_view body = pattern.substr(kOpen.size());
  // Only `\b` is cut from the end, so the count must end at the brace that the final check
  // demands.
  body.remove_suffix(kClose.size() - 1);  // keeps the closing brace
  DigitRunShape shape;
  while (!body.empty() && body.front() >= U'0' && body.front() <= U'9') {
    shape.prefix.push_back(body.front());
    body.remove_prefix(1);
  }
  if (body.starts_with(U"[0-9]{")) {
    shape.ascii_only = true;
    body.remove_prefix(6);
  } else if (body.starts_with(U"\\d{")) {
    body.remove_prefix(3);
  } else {
    return std::nullopt;
  }
  const std::optional<size_t> least = TakeCount(body);
  if (!least) return std::nullopt;
  size_t most = *least;
  if (body.starts_with(U",")) {
    body.remove_prefix(1);
    const std::optional<size_t> upper = TakeCount(body);
    if (!upper || *upper < *least) return std::nullopt;
    most = *upper;
  }
  if (body != U"}") return std::nullopt;
  // Bounds count the whole run: `\b0\d{7}\b` gives prefix `0` and least = most = 8.
  shape.least = shape.prefix.size() + *least;
  shape.most = shape.prefix.size() + most;
  return shape;
}

std::vector<text::Span> FindDigitRuns(std::u32string_view text, uint32_t flags) {
  // Only the ASCII flag reaches the class tests.
  const uint32_t classes = flags & kAscii;
  const auto is_digit = [&](char32_t c) {
    return c < 0x80 ? (c >= U'0' && c <= U'9') : IsDigitChar(c, classes);
  };
  const auto is_word = [&](char32_t c) {
    return c < 0x80 ? text::IsAsciiWordChar(c) : IsWordChar(c, classes);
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
    // Resuming at j, past the whole run, keeps the runs maximal and without overlap.
    i = j;
  }
  return runs;
}

}  // namespace zp::regex
