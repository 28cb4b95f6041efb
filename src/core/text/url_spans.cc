#include "text/url_spans.h"

#include <algorithm>

#include "regex/python_flags.h"

namespace zp::text {

#define ZP_TRAILING_SAFE U"[^\\s)\\]}>\\\"',.;:!?]"
#define ZP_HOST_LABEL U"[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?"

const std::u32string_view kUrlTrailingSafe = ZP_TRAILING_SAFE;
const std::u32string_view kUrlHostLabel = ZP_HOST_LABEL;
const std::u32string_view kUrlPattern =
    U"(?<![@\\w.-])(?:https?://|www\\.)\\S*" ZP_TRAILING_SAFE
    U"|"
    U"(?<![@\\w.-])" ZP_HOST_LABEL U"(?:\\." ZP_HOST_LABEL U")*"
    U"\\.[a-z]{2,24}"
    U"(?::\\d{2,5})?"
    U"(?:/\\S*" ZP_TRAILING_SAFE U")?";

#undef ZP_TRAILING_SAFE
#undef ZP_HOST_LABEL

const regex::Regex& UrlRegex() {
  static const std::shared_ptr<const regex::Regex> compiled =
      regex::Regex::Compile(kUrlPattern, regex::kIgnoreCase);
  return *compiled;
}

std::vector<Span> FindUrlSpans(std::u32string_view text) { return UrlRegex().FindAll(text); }

bool OverlapsAny(const std::vector<Span>& url_spans, int64_t start, int64_t end) {
  // The first span that ends after `start` has the smallest start of all
  // candidates, so it alone decides.
  auto it = std::upper_bound(url_spans.begin(), url_spans.end(), start,
                             [](int64_t value, const Span& s) { return value < s.end; });
  return it != url_spans.end() && it->start < end;
}

}  // namespace zp::text
