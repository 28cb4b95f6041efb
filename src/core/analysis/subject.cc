#include "analysis/subject.h"

#include <utility>

#include "text/code_points.h"
#include "text/url_spans.h"

namespace zp::analysis {

Subject::Subject(std::u32string text, const void* origin)
    : text_(std::move(text)), origin_(origin) {
  text::ReplaceInvalidCodePoints(text_);
}

const std::vector<text::Span>& Subject::UrlSpans() const {
  std::call_once(url_once_, [this] { url_spans_ = text::FindUrlSpans(text_); });
  return url_spans_;
}

}  // namespace zp::analysis
