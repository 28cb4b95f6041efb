/*
 * Runs the URL row of the pattern-only table over short texts and checks each finding's text and
 * score.
 */
#include <gtest/gtest.h>

#include "predefined_recognizers/pattern_only_recognizers.h"
#include "recognizer_test_support.h"

namespace zp::analysis::predefined {
namespace {

using testing::ExpectHits;

TEST(UrlRecognizerTest, FindsEachAddressOnce) {
  PatternOnlyRecognizer r(PatternOnlyDefinitionNamed("UrlRecognizer"));
  // Scores rank the forms: 0.6 with a scheme, 0.5 starting with www, 0.3 for a bare host. A scheme
  // and www together give a single finding at 0.6; a trailing dot or closing parenthesis stays
  // outside the match; an e-mail's host or local part, file names and a longer top-level word are
  // not found.
  ExpectHits(r,
             {
                 {"scheme, trailing dot",
                  "See https://example.com/path?q=1.",
                  {{"https://example.com/path?q=1", 0.6}}},
                 {"in parentheses", "(http://a.example.org/x)", {{"http://a.example.org/x", 0.6}}},
                 {"ftp", "ftp://files.example.net/a.txt", {{"ftp://files.example.net/a.txt", 0.6}}},
                 {"scheme and www: one finding",
                  "https://www.example.com",
                  {{"https://www.example.com", 0.6}}},
                 {"www", "go to www.example.com/docs, then", {{"www.example.com/docs", 0.5}}},
                 {"bare host", "visit toko.example.co.id today", {{"toko.example.co.id", 0.3}}},
                 {"bare host with port and path",
                  "api.example.io:8080/v1 is up",
                  {{"api.example.io:8080/v1", 0.3}}},
                 {"e-mail host is not a URL", "jane@example.com", {}},
                 {"e-mail local part is not a URL", "john.com@example.org", {}},
                 {"file names", "open readme.md or notes.txt", {}},
                 {"longer top-level word", "example.community", {}},
             });
}

}  // namespace
}  // namespace zp::analysis::predefined
