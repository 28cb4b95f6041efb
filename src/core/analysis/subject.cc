#include "analysis/subject.h"

#include <utility>

#include "regex/digit_run.h"
#include "regex/python_flags.h"
#include "regex/regex.h"
#include "regex/url_spans.h"
#include "text/char_tests.h"
#include "text/code_points.h"

namespace zp::analysis {

Subject::Subject(std::u32string text, const void* origin)
    : text_(std::move(text)), origin_(origin) {
  text::ReplaceInvalidCodePoints(text_);
}

const std::vector<text::Span>& Subject::UrlSpans() const {
  std::call_once(url_once_, [this] { url_spans_ = regex::FindUrlSpans(text_); });
  return url_spans_;
}

const std::vector<text::Span>& Subject::DigitRuns(uint32_t flags) const {
  const size_t k = (flags & regex::kAscii) ? 1 : 0;
  std::call_once(digit_runs_once_[k],
                 [&] { digit_runs_[k] = regex::FindDigitRuns(text_, flags & regex::kAscii); });
  return digit_runs_[k];
}

bool Subject::OverlapsUrl(int64_t start, int64_t end) const {
  const int64_t n = static_cast<int64_t>(text_.size());
  if (start >= end || start < 0 || end > n) return regex::OverlapsAny(UrlSpans(), start, end);
  // A URL match neither starts on nor crosses white space, so the matches in
  // these runs, scanned from the first run's start, are those of the whole
  // text: the scan of the whole text resumes in the blank before the run.
  int64_t lo = start;
  while (lo > 0 && !text::IsSpace(text_[lo - 1])) --lo;
  int64_t hi = end;
  while (hi < n && !text::IsSpace(text_[hi])) ++hi;
  return regex::OverlapsAny(
      regex::FindUrlSpans(std::u32string_view(text_).substr(0, hi), static_cast<size_t>(lo)), start,
      end);
}

}  // namespace zp::analysis
