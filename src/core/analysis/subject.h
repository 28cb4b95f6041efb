// A text prepared once for analysis: its code points made safe for matching,
// and facts about it that several recognizers need (its URL spans), computed
// at most once however many recognizers ask.
#ifndef ZP_CORE_ANALYSIS_SUBJECT_H_
#define ZP_CORE_ANALYSIS_SUBJECT_H_

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "text/span.h"

namespace zp::analysis {

class Subject {
 public:
  // Takes the code points of the text; lone surrogates become U+FFFD.
  // `origin` is an opaque tag of the caller's own copy of the text, handed
  // back to recognizers that are not part of the core.
  explicit Subject(std::u32string text, const void* origin = nullptr);

  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  std::u32string_view text() const { return text_; }
  const void* origin() const { return origin_; }

  // Returns the URL spans of the text; computed on first use, thread-safe.
  const std::vector<text::Span>& UrlSpans() const;

  // Returns the runs of word characters that are all digits (see
  // regex/digit_run.h), under the Python flags `flags` (only the ASCII flag
  // matters); computed once per text and flag, thread-safe.
  const std::vector<text::Span>& DigitRuns(uint32_t flags) const;

  // Returns whether [start, end) overlaps a URL span: the same answer as a
  // test against UrlSpans(), found by matching only the runs of non-blank
  // text that the span touches (a URL never holds white space).
  bool OverlapsUrl(int64_t start, int64_t end) const;

 private:
  std::u32string text_;
  const void* origin_;
  mutable std::once_flag url_once_;
  mutable std::vector<text::Span> url_spans_;
  mutable std::once_flag digit_runs_once_[2];
  mutable std::vector<text::Span> digit_runs_[2];  // Unicode, ASCII
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_SUBJECT_H_
