#include "analysis/predefined/url_recognizer.h"

#include "analysis/predefined/recognizer_support.h"
#include "text/code_points.h"
#include "text/url_spans.h"

namespace zp::analysis::predefined {
namespace {

// Top-level domains common enough that a bare host under them is likely meant
// as an address rather than a file name or a typo.
constexpr std::string_view kCommonTopLevelDomains =
    "com|org|net|edu|gov|mil|int|info|biz|io|co|ai|app|dev|me|tv|xyz|online|site|tech|store|"
    "blog|cloud|id|uk|us|de|fr|nl|au|ca|in|sg|jp|cn|br|es|it|ru|ch|se|no|eu|my|ph|th|vn|kr|hk|"
    "tw|nz|za|mx|be|at|dk|fi|pl|pt|ie";

}  // namespace

UrlRecognizer::UrlRecognizer(UrlOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> UrlRecognizer::DefaultPatterns() {
  const std::string trailing = text::ToUtf8(text::kUrlTrailingSafe);
  const std::string label = text::ToUtf8(text::kUrlHostLabel);
  // Not after a word, a dot, a hyphen, an `@`, or (for the forms without a
  // scheme) the `:` and `/` of a scheme, so no address is found twice.
  const std::string no_scheme_start = "(?<![@\\w.:/-])";
  return {
      std::make_shared<Pattern>("URL with scheme",
                                "(?<![@\\w.-])(?:https?|ftps?|sftp)://\\S*" + trailing, 0.6),
      std::make_shared<Pattern>("URL with www (weak)", no_scheme_start + "www\\.\\S*" + trailing,
                                0.5),
      std::make_shared<Pattern>("Host name (weak)",
                                no_scheme_start + "(?!www\\.)" + label + "(?:\\." + label +
                                    ")*\\.(?:" + std::string(kCommonTopLevelDomains) +
                                    ")(?![\\w@-])(?::[0-9]{2,5})?(?:/\\S*" + trailing + ")?",
                                0.3),
  };
}

std::vector<std::string> UrlRecognizer::DefaultContext() {
  return {"url",      "website", "link",  "site",  "web",   "domain",
          "homepage", "http",    "https", "situs", "tautan"};
}

}  // namespace zp::analysis::predefined
