/*
 * Tests the URL span finder: FindUrlSpans on sample texts, OverlapsAny on span edges, and
 * FindSignAnchoredSpans, which must give exactly the spans ForEachMatch gives from the same start.
 * IsSignAnchored decides which compiled expressions that scan may serve; it must accept the URL
 * pattern and the host-name pattern under the flags used here, and refuse variants with other
 * flags or extra pattern text. Random texts built from pieces that begin, end and break addresses
 * drive the comparison, from the start and from a point inside.
 */
#include "regex/url_spans.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/python_flags.h"
#include "regex/regex.h"
#include "text/code_points.h"

namespace zp::regex {
namespace {

// Turns each span back into its UTF-8 text so cases read as strings; offsets are code points into
// text.
std::vector<std::string> UrlTexts(const std::string& utf8) {
  const std::u32string text = text::FromUtf8(utf8);
  std::vector<std::string> out;
  for (const auto& s : FindUrlSpans(text))
    out.push_back(text::ToUtf8(text.substr(s.start, s.length())));
  return out;
}

TEST(UrlSpansTest, FindsAddressesAndHosts) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> urls;
  } cases[] = {
      {"scheme", "see https://example.com/a?b=1.", {"https://example.com/a?b=1"}},
      {"www_upper", "WWW.Example.COM/Path)", {"WWW.Example.COM/Path"}},
      {"bare_host_port_path", "host.co.id:8080/x, ok", {"host.co.id:8080/x"}},
      {"one_digit_port", "host.com:8/x", {"host.com"}},
      {"email_domain_is_not_url", "budi@mail.com", {}},
      {"email_local_part_host_shaped", "budi.santoso@mail.com", {"budi.santoso"}},
      {"prefix_alone", "http:// and www. x", {}},
      {"decimal_number", "1.5 and v1.2.3", {}},
      {"other_scheme_host_only", "ftp://files.example.org/x", {"files.example.org/x"}},
      {"dotted_digits",
       "1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.co 2.2.2.2.2",
       {"1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.co"}},
      {"dashes_between_dotted_digits",
       "\xE2\x80\x94"
       "1.1\xE2\x80\x94"
       "1.1\xE2\x80\x94"
       "a.co",
       {"a.co"}},
      {"label_after_non_ascii_letter", "\xC3\xA9x.com \xE2\x80\x94x.com", {"x.com"}},
  };
  // In one_digit_port, ":8/x" is not taken as a port, so only "host.com" remains; the domain after
  // @ is never an address, yet a dotted local part such as "budi.santoso" still is.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UrlTexts(c.text), c.urls);
  }
}

TEST(UrlSpansTest, OverlapIsStrictOnBothEnds) {
  // Spans are [start, end); a query overlaps only by reaching strictly inside one: touching an
  // edge, as 5..10 or 20..25, does not count, the empty 15..15 inside does, the empty 10..10 at
  // the edge does not, and a reversed span never does.
  const std::vector<text::Span> urls = {{10, 20}, {30, 40}};
  const struct {
    const char* name;
    int64_t start, end;
    bool overlaps;
  } cases[] = {
      {"ends_at_start", 5, 10, false},   {"begins_at_end", 20, 25, false},
      {"shares_one", 19, 22, true},      {"contains", 5, 45, true},
      {"inside", 12, 13, true},          {"empty_inside", 15, 15, true},
      {"empty_at_start", 10, 10, false}, {"between", 21, 29, false},
      {"second_span", 39, 50, true},     {"reversed_span", 25, 15, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OverlapsAny(urls, c.start, c.end), c.overlaps);
  }
  EXPECT_FALSE(OverlapsAny({}, 0, 100));
}

// The spans are those of running each expression over the whole text, on
// generated texts dense in the pieces that start, end and refuse addresses,
// under the flags that change its classes and its case.
TEST(UrlSpansTest, SameSpansAsTheExpressionOverTheText) {
  // "." and " " appear twice to double their weight in the uniform pick; the non-ASCII pieces put
  // letters, digits and separators beside the ASCII ones.
  const std::vector<std::string> pieces = {"www.",
                                           "WWW.",
                                           "http://",
                                           "https://",
                                           "ftp://",
                                           "example",
                                           "co",
                                           ".",
                                           ".",
                                           ":",
                                           "::",
                                           "id",
                                           "com",
                                           "-",
                                           "--",
                                           "@",
                                           "/",
                                           "/a",
                                           "?q=1",
                                           ")",
                                           "]",
                                           ",",
                                           ";",
                                           "!",
                                           " ",
                                           " ",
                                           "\n",
                                           "8080",
                                           "1",
                                           "12",
                                           "x",
                                           "\xC3\xA9",
                                           "\xE2\x84\xAA",
                                           "\xC5\xBF",
                                           "\xC4\xB0",
                                           "_",
                                           "\xD9\xA3",
                                           "mail",
                                           "budi.santoso",
                                           "a.b",
                                           "v1.2.3",
                                           "\xE2\x80\x94",
                                           "\t",
                                           "'",
                                           "\"",
                                           "HTTPS:",
                                           "Http:",
                                           "//",
                                           "wWw",
                                           "ww",
                                           "w",
                                           "h",
                                           "ttp",
                                           "ab",
                                           "org",
                                           "ORG",
                                           "xyz",
                                           "i",
                                           "\xC3\xA9.com",
                                           "example.com",
                                           "mail.co.id",
                                           "x.ORG",
                                           ".io",
                                           "ex-ample",
                                           "\xC5\xBF.org"};
  const struct {
    const char* name;
    // Each expression is compiled under the flags the scan is meant to serve.
    std::shared_ptr<const regex::Regex> expression;
  } expressions[] = {
      {"url", regex::Regex::Compile(kUrlPattern, regex::kIgnoreCase)},
      {"host", regex::Regex::Compile(kHostNamePattern, regex::kDefaultRecognizerFlags)},
      {"host with case", regex::Regex::Compile(kHostNamePattern, 0)},
  };
  for (const auto& e : expressions) {
    SCOPED_TRACE(e.name);
    // Each expression must pass IsSignAnchored before its scan is compared.
    ASSERT_TRUE(IsSignAnchored(*e.expression));
    // Declared inside the loop, so each expression sees the same sequence of texts.
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 60);
    size_t found = 0;
    for (int t = 0; t < 3000; ++t) {
      std::string utf8;
      // Between 1 and 60 pieces, each non-empty, so text is never empty.
      for (int n = length(random); n > 0; --n) utf8 += pieces[pick(random)];
      const std::u32string text = text::FromUtf8(utf8);
      // From the start, and from a place inside the text with what comes
      // before it as look-behind.
      const size_t from = text.empty() ? 0 : random() % text.size();
      for (const size_t start : {size_t{0}, from}) {
        std::vector<text::Span> expected;
        e.expression->ForEachMatch(
            text, [&](const text::Span& m) { expected.push_back(m); }, start);
        found += expected.size();
        // Both sides start at the same place, so look-behind sees the text before it in both.
        const std::vector<text::Span> actual = FindSignAnchoredSpans(text, *e.expression, start);
        ASSERT_EQ(actual.size(), expected.size()) << utf8 << " from " << start;
        for (size_t i = 0; i < actual.size(); ++i) {
          EXPECT_EQ(actual[i].start, expected[i].start) << utf8 << " from " << start;
          EXPECT_EQ(actual[i].end, expected[i].end) << utf8 << " from " << start;
        }
      }
    }
    // More than 1000 matches over the 3000 texts shows the pieces do form addresses, so the
    // comparison is not vacuous.
    EXPECT_GT(found, 1000u);
  }
  // FindUrlSpans is the scan of the URL expression.
  EXPECT_EQ(UrlRegex().pattern(), kUrlPattern);
}

TEST(UrlSpansTest, OnlyTheUrlExpressionsAreSignAnchored) {
  // Each differs from an accepted expression in one way, by verbose or ASCII flags, a pattern of
  // its own, kUrlWithWwwPattern, or text after the host pattern, and each must be refused.
  EXPECT_FALSE(IsSignAnchored(*regex::Regex::Compile(kHostNamePattern, regex::kVerbose)));
  // "=1\u017f.org": the long s is a label letter but no ASCII word character.
  EXPECT_FALSE(IsSignAnchored(*regex::Regex::Compile(kHostNamePattern, regex::kAscii)));
  EXPECT_FALSE(IsSignAnchored(*regex::Regex::Compile(U"\\w+\\.com", 0)));
  EXPECT_FALSE(
      IsSignAnchored(*regex::Regex::Compile(kUrlWithWwwPattern, regex::kDefaultRecognizerFlags)));
  EXPECT_FALSE(IsSignAnchored(
      *regex::Regex::Compile(std::u32string(kHostNamePattern) + U"x", regex::kIgnoreCase)));
}

}  // namespace
}  // namespace zp::regex
