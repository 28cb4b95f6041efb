#include "regex/url_spans.h"

#include <algorithm>

#include "regex/char_sets.h"
#include "regex/python_flags.h"
#include "text/char_tests.h"

namespace zp::regex {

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

#define ZP_NO_SCHEME_START U"(?<![@\\w.:/-])"
const std::u32string_view kUrlWithWwwPattern = ZP_NO_SCHEME_START U"www\\.\\S*" ZP_TRAILING_SAFE;
// Top-level domains common enough that a bare host under them is likely meant
// as an address rather than a file name or a typo. Each has two letters at
// least, which the quick check before each attempt relies on.
const std::u32string_view kHostNamePattern =
    ZP_NO_SCHEME_START U"(?!www\\.)" ZP_HOST_LABEL U"(?:\\." ZP_HOST_LABEL U")*"
    U"\\.(?:"
    U"com|org|net|edu|gov|mil|int|info|biz|io|co|ai|app|dev|me|tv|xyz|online|site|tech|store|"
    U"blog|cloud|id|uk|us|de|fr|nl|au|ca|in|sg|jp|cn|br|es|it|ru|ch|se|no|eu|my|ph|th|vn|kr|hk|"
    U"tw|nz|za|mx|be|at|dk|fi|pl|pt|ie"
    U")(?![\\w@-])(?::[0-9]{2,5})?(?:/\\S*" ZP_TRAILING_SAFE U")?";

#undef ZP_NO_SCHEME_START
#undef ZP_TRAILING_SAFE
#undef ZP_HOST_LABEL

const Regex& UrlRegex() {
  static const std::shared_ptr<const Regex> compiled = Regex::Compile(kUrlPattern, kIgnoreCase);
  return *compiled;
}

namespace {

// Returns whether `run` is `word` in ASCII letters of either case.
bool IsAsciiWord(std::u32string_view run, std::u32string_view word) {
  if (run.size() != word.size()) return false;
  for (size_t i = 0; i < run.size(); ++i) {
    if ((run[i] | 0x20) != word[i]) return false;
  }
  return true;
}

// Returns false only when no match can start at `start` with its first dot or
// colon at `sign`: a colon must end "http" or "https" before "//"; a dot must
// end "www" or a host label, with a dot followed by two letters (the top-level
// domain) at or after it among the label characters. Anything beyond ASCII
// may match a letter under case folding, so it is left to the expression.
bool MayStartAt(std::u32string_view text, size_t start, size_t sign) {
  const std::u32string_view run = text.substr(start, sign - start);
  for (const char32_t c : run) {
    if (c >= 0x80) return true;
  }
  if (text[sign] == U':') {
    return (IsAsciiWord(run, U"http") || IsAsciiWord(run, U"https")) &&
           text.substr(sign + 1, 2) == U"//";
  }
  if (IsAsciiWord(run, U"www")) return true;
  if (!text::IsAsciiAlnum(run.front())) return false;
  const auto letter = [&](size_t k) {
    return k < text.size() && (text[k] >= 0x80 || text::IsAsciiAlpha(text[k]));
  };
  // Host labels hold word characters and hyphens only, so the look ahead ends
  // at anything else: it never passes the start of the next candidate, which
  // keeps the whole scan linear.
  for (size_t k = sign; k < text.size(); ++k) {
    const char32_t c = text[k];
    if (c == U'.') {
      if (letter(k + 1) && letter(k + 2)) return true;
    } else if (c != U'-' && !(c < 0x80 ? text::IsAsciiAlnum(c) : IsWordChar(c, 0))) {
      return false;
    }
  }
  return false;
}

}  // namespace

std::vector<text::Span> FindUrlSpans(std::u32string_view text, size_t from) {
  return FindSignAnchoredSpans(text, UrlRegex(), from);
}

bool IsSignAnchored(const Regex& expression) {
  // Verbose and locale readings would change what the expressions say. Under
  // ASCII classes a letter beyond ASCII that folds to one (the long s, the
  // Kelvin sign) may be read into a host name yet not refuse a start after
  // it, so a match need not start where its run starts.
  if (expression.flags() & (kVerbose | kLocale | kAscii)) return false;
  const std::u32string_view pattern = expression.pattern();
  // The "www." expression is left out: its literal start lets the search
  // skip ahead faster than the scan would.
  return pattern == kHostNamePattern || pattern == kUrlPattern;
}

std::vector<text::Span> FindSignAnchoredSpans(std::u32string_view text, const Regex& expression,
                                              size_t from) {
  // Every match holds a '.' or a ':' ("www.", "http:", the dot before the
  // top-level domain), and what comes before the first of them is word
  // characters and hyphens from the match's start on. The look-behind refuses
  // a start after a word character or a hyphen, so a match whose first dot or
  // colon is `d` can only start where the run of such characters before `d`
  // starts: one anchored attempt per dot or colon finds every match, where a
  // search would try every word.
  const auto in_run = [](char32_t c) { return c == U'-' || IsWordChar(c, 0); };
  std::vector<text::Span> spans;
  const size_t n = text.size();
  for (size_t d = from; d < n; ++d) {
    if (text[d] != U'.' && text[d] != U':') continue;
    size_t start = d;
    while (start > from && in_run(text[start - 1])) --start;
    // Nothing before the sign, or a run that began before `from`.
    if (start == d || (start == from && start > 0 && in_run(text[start - 1]))) continue;
    // Every one of the expressions refuses a start after a dot or an `@`.
    if (start > 0 && (text[start - 1] == U'.' || text[start - 1] == U'@')) continue;
    if (!MayStartAt(text, start, d)) continue;
    if (const std::optional<text::Span> match = expression.MatchAt(text, start)) {
      spans.push_back(*match);
      from = static_cast<size_t>(match->end);
      d = from - 1;  // go on after the match
    }
  }
  return spans;
}

bool OverlapsAny(const std::vector<text::Span>& url_spans, int64_t start, int64_t end) {
  // The first span that ends after `start` has the smallest start of all
  // candidates, so it alone decides.
  auto it = std::upper_bound(url_spans.begin(), url_spans.end(), start,
                             [](int64_t value, const text::Span& s) { return value < s.end; });
  return it != url_spans.end() && it->start < end;
}

}  // namespace zp::regex
