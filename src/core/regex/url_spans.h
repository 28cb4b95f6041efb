// Web addresses and bare host names in a text: the spans that organisation and
// project names inside them are judged against.
#ifndef ZP_CORE_REGEX_URL_SPANS_H_
#define ZP_CORE_REGEX_URL_SPANS_H_

#include <string_view>
#include <vector>

#include "regex/regex.h"
#include "text/span.h"

namespace zp::regex {

// One character that may end a URL: not white space, not trailing punctuation.
extern const std::u32string_view kUrlTrailingSafe;
// One host-name label: 1 to 63 letters, digits and inner hyphens.
extern const std::u32string_view kUrlHostLabel;
// The URL expression in Python's `re` dialect, matched case-insensitively.
extern const std::u32string_view kUrlPattern;

// The URL recognizer's address that starts with "www." and its bare host name
// under a common top-level domain: neither starts after a word character, a
// dot, a hyphen, an `@`, or the `:` and `/` of a scheme.
extern const std::u32string_view kUrlWithWwwPattern;
extern const std::u32string_view kHostNamePattern;

// Returns the shared compiled URL expression.
const Regex& UrlRegex();

// Returns the URL spans of `text` that start at or after `from`, ordered and
// non-overlapping: the matches of the URL expression, as `finditer` finds
// them from `from` on (the text before it still counts for look-behind).
// `text` must hold no surrogates.
std::vector<text::Span> FindUrlSpans(std::u32string_view text, size_t from = 0);

// Returns whether FindSignAnchoredSpans serves `expression`: the URL or the
// host-name expression above, under flags that keep its reading.
bool IsSignAnchored(const Regex& expression);

// Returns the matches of `expression`, for which IsSignAnchored holds, as
// FindUrlSpans returns those of the URL expression.
std::vector<text::Span> FindSignAnchoredSpans(std::u32string_view text, const Regex& expression,
                                              size_t from = 0);

// Returns whether [start, end) overlaps a span of `url_spans` (sorted, as
// FindUrlSpans returns them): some span m with start < m.end and m.start < end.
bool OverlapsAny(const std::vector<text::Span>& url_spans, int64_t start, int64_t end);

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_URL_SPANS_H_
