/*
 * Tests handling of HTTP answers for the requests and httpx clients: which statuses are redirects
 * or errors for each, the error text each would give with secrets redacted from the address, the
 * byte bound on an answer body and how a streamed body is cut one byte past it, replacement of
 * invalid UTF-8 as Python's decoder does it, and reading a body as strict JSON. BoundedBody is
 * checked to report the same bound AnswerBound gives for its setting.
 */
#include "remote/http_answer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zp::remote {
namespace {

// kMax checks that a bound at the top of int64_t neither overflows nor gets clipped.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// 300 through 399 inclusive are redirects; the boundary rows 299 and 400 are not.
TEST(IsRedirectTest, OnlyThreeHundreds) {
  const struct {
    int status;
    bool want;
  } cases[] = {{200, false}, {299, false}, {300, true},  {302, true},
               {399, true},  {400, false}, {404, false}, {503, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(IsRedirect(c.status), c.want);
  }
}

TEST(RedirectErrorMessageTest, NamesStatusReasonAndAddress) {
  EXPECT_EQ(RedirectErrorMessage(302, "Found", "http://127.0.0.1:8/ner"),
            "302 Redirect Error: Found for url: http://127.0.0.1:8/ner");
  // Empty reason and address are written as they are, leaving a double space and nothing after
  // "url: ".
  EXPECT_EQ(RedirectErrorMessage(399, "", ""), "399 Redirect Error:  for url: ");
}

TEST(StatusErrorTakesRequestTest, OnlyTheAsynchronousClientsErrorTakesTheRequest) {
  const struct {
    const char* name;
    HttpClient client;
    bool takes_request;
  } cases[] = {
      {"requests", HttpClient::kRequests, false},
      {"httpx", HttpClient::kHttpx, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StatusErrorTakesRequest(c.client), c.takes_request);
  }
}

// requests refuses only 300 to 599 here, while httpx refuses everything outside 200 to 299,
// including 1xx and 600.
TEST(IsStatusErrorTest, EachClientRefusesWhatItsOwnCheckRefuses) {
  const struct {
    int status;
    bool requests;
    bool httpx;
  } cases[] = {{100, false, true},  {199, false, true}, {200, false, false},
               {299, false, false}, {302, true, true},  {404, true, true},
               {503, true, true},   {599, true, true},  {600, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(IsStatusError(HttpClient::kRequests, c.status), c.requests);
    EXPECT_EQ(IsStatusError(HttpClient::kHttpx, c.status), c.httpx);
  }
}

TEST(StatusErrorMessageTest, InTheClientsFormWithTheAddressAsLogged) {
  // The fixed trailing text of every httpx message; each httpx row appends its status after it.
  const std::string httpx_tail =
      "'\nFor more information check: "
      "https://developer.mozilla.org/en-US/docs/Web/HTTP/Status/";
  const struct {
    HttpClient client;
    int status;
    const char* phrase;
    const char* url;
    std::vector<std::string> secrets;
    // The requests rows show the address loses its user info, query and fragment, and the httpx
    // rows lose the query; each secret is then replaced with [REDACTED] wherever it occurs in the
    // address.
    std::string want;
  } cases[] = {
      {HttpClient::kRequests,
       302,
       "Found",
       "http://h/ner",
       {},
       "302 Redirect Error: Found for url: http://h/ner"},
      {HttpClient::kRequests,
       404,
       "Not Found",
       "http://u:pw@h/ner?key=k1#f",
       {},
       "404 Client Error: Not Found for url: http://h/ner"},
      {HttpClient::kRequests,
       500,
       "Internal Server Error",
       "http://h/zk-live-42/ner",
       {"zk-live-42"},
       "500 Server Error: Internal Server Error for url: http://h/[REDACTED]/ner"},
      // A short key is redacted from the address only, never from the fixed words.
      {HttpClient::kRequests,
       503,
       "Service Unavailable",
       "http://h/ner",
       {"e"},
       "503 Server Error: Service Unavailable for url: http://h/n[REDACTED]r"},
      {HttpClient::kHttpx,
       500,
       "Internal Server Error",
       "https://h/ner?token=t",
       {},
       "Server error '500 Internal Server Error' for url 'https://h/ner" + httpx_tail + "500"},
      {HttpClient::kHttpx,
       401,
       "Unauthorized",
       "http://h/ner",
       {},
       "Client error '401 Unauthorized' for url 'http://h/ner" + httpx_tail + "401"},
      {HttpClient::kHttpx,
       307,
       "Temporary Redirect",
       "http://h/ner",
       {},
       "Redirect response '307 Temporary Redirect' for url 'http://h/ner" + httpx_tail + "307"},
      {HttpClient::kHttpx,
       101,
       "Switching Protocols",
       "http://h/ner",
       {},
       "Informational response '101 Switching Protocols' for url 'http://h/ner" + httpx_tail +
           "101"},
      {HttpClient::kHttpx,
       600,
       "",
       "http://h/ner",
       {},
       "Invalid status code '600 ' for url 'http://h/ner" + httpx_tail + "600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(StatusErrorMessage(c.client, c.status, c.phrase, c.url, c.secrets), c.want);
  }
}

// A negative setting becomes 0; zero and positive settings are kept as given.
TEST(AnswerBoundTest, NegativeSettingBoundsToNothing) {
  const struct {
    int64_t setting;
    int64_t want;
  } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {kMax, kMax}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(AnswerBound(c.setting), c.want);
  }
}

// The take is the chunk cut to one byte past the bound: held 95, chunk 10, bound 100 gives 100 + 1
// - 95 = 6; with held already at 100 one more byte is taken, so the body is known to be too long.
TEST(BytesToTakeTest, BodyStopsOneByteBeyondTheBound) {
  const struct {
    const char* name;
    int64_t held, chunk, bound, want;
  } cases[] = {
      {"chunk fits", 0, 10, 100, 10},
      {"chunk reaches the bound", 90, 10, 100, 10},
      {"chunk crosses the bound", 95, 10, 100, 6},
      {"body at the bound takes one more", 100, 10, 100, 1},
      {"empty chunk", 50, 0, 100, 0},
      {"zero bound", 0, 10, 0, 1},
      {"largest bound does not overflow", 0, 10, kMax, 10},
      {"largest bound, largest chunk", 0, kMax, kMax, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t take = BytesToTake(c.held, c.chunk, c.bound);
    EXPECT_EQ(take, c.want);
    // IsTooLong on the cut length must agree with whether the whole chunk would have passed the
    // bound.
    EXPECT_EQ(IsTooLong(c.held + take, c.bound), c.held + c.chunk > c.bound);
  }
}

TEST(ReplaceBadUtf8Test, AsPythonsReplaceDecodesIt) {
  // The replaced bodies are what bytes.decode("utf-8", "replace") gives.
  const struct {
    std::string_view body;
    // No value means the body was already valid and is left as it is.
    std::optional<std::string> want;
  } cases[] = {
      {{"abc", 3}, std::nullopt},
      {{"", 0}, std::nullopt},
      {{"\xFF", 1}, std::string("\xEF\xBF\xBD")},
      {{"a\x80z", 3}, std::string("a\xEF\xBF\xBDz")},
      {{"\xC3", 1}, std::string("\xEF\xBF\xBD")},
      {{"\xC3\xA9", 2}, std::nullopt},
      {{"\xC3(", 2}, std::string("\xEF\xBF\xBD(")},
      {{"\xE2\x82", 2}, std::string("\xEF\xBF\xBD")},
      {{"\xE2\x82\xAC", 3}, std::nullopt},
      {{"\xE2\x82(", 3}, std::string("\xEF\xBF\xBD(")},
      {{"\xED\xA0\x80", 3}, std::string("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
      {{"\xED\x9F\xBF", 3}, std::nullopt},
      {{"\xE0\x80\x80", 3}, std::string("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
      {{"\xE0\xA0\x80", 3}, std::nullopt},
      {{"\xF0\x90\x80", 3}, std::string("\xEF\xBF\xBD")},
      {{"\xF0\x90\x80\x80", 4}, std::nullopt},
      {{"\xF0\x80\x80\x80", 4}, std::string("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
      {{"\xF4\x90\x80\x80", 4}, std::string("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
      {{"\xF4\x8F\xBF\xBF", 4}, std::nullopt},
      {{"\xF5\x80", 2}, std::string("\xEF\xBF\xBD\xEF\xBF\xBD")},
      {{"\xC0\xAF", 2}, std::string("\xEF\xBF\xBD\xEF\xBF\xBD")},
      {{"\xF1\x80\x80", 3}, std::string("\xEF\xBF\xBD")},
      {{"\xF1\x80\x80\x80x", 5}, std::nullopt},
      {{"\xEE\x80", 2}, std::string("\xEF\xBF\xBD")},
      {{"\xE9t\xE9", 3}, std::string("\xEF\xBF\xBDt\xEF\xBF\xBD")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.body)));
    EXPECT_EQ(ReplaceBadUtf8(c.body), c.want);
  }
}

// Strict JSON gives an answer even with bad UTF-8 inside a string, and then nothing is replaced; a
// replaced text is returned only for a body that is not JSON and holds bad UTF-8.
TEST(ReadAnswerBodyTest, StrictJsonElseWithBadUtf8Replaced) {
  const struct {
    const char* name;
    std::string_view body;
    bool answer;
    std::optional<std::string> replaced;
  } cases[] = {
      {"strict JSON", R"({"entities": []})", true, std::nullopt},
      {"bad UTF-8 in a string", "{\"t\": \"\xE9\"}", true, std::nullopt},
      {"not JSON", "<html>", false, std::nullopt},
      {"empty", "", false, std::nullopt},
      {"not JSON, bad UTF-8", "<\xFF>", false, std::string("<\xEF\xBF\xBD>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BodyReading read = ReadAnswerBody(c.body);
    EXPECT_EQ(read.answer.has_value(), c.answer);
    EXPECT_EQ(read.replaced, c.replaced);
  }
  // Nesting one level past kMaxAnswerDepth throws AnswerTooDeepError instead of giving no answer.
  EXPECT_THROW(ReadAnswerBody(std::string(kMaxAnswerDepth + 1, '[')), AnswerTooDeepError);
}

// Add returns false once the body has passed its bound, so later chunks are never offered: in
// "crosses the bound" only abcd is kept and "gh" is not added. An empty answer under a zero bound
// is not too long.
TEST(BoundedBodyTest, KeepsTheBoundAndTellsALongerAnswer) {
  const struct {
    const char* name;
    int64_t setting;
    std::vector<std::string> chunks;
    size_t added;  // how many chunks were taken before Add said to stop
    std::string kept;
    bool too_long;
  } cases[] = {
      {"nothing read", 4, {}, 0, "", false},
      {"within the bound", 4, {"ab", "c"}, 2, "abc", false},
      {"exactly the bound", 4, {"ab", "cd"}, 2, "abcd", false},
      {"empty chunks", 4, {"", "ab", ""}, 3, "ab", false},
      {"crosses the bound", 4, {"abc", "def", "gh"}, 2, "abcd", true},
      {"one chunk beyond", 2, {"abcdef"}, 1, "ab", true},
      {"zero bound", 0, {"a"}, 1, "", true},
      {"zero bound, empty answer", 0, {""}, 1, "", false},
      {"negative setting bounds to nothing", -3, {"a"}, 1, "", true},
      {"largest bound", kMax, {"ab", "cd"}, 2, "abcd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoundedBody body(c.setting);
    size_t added = 0;
    for (const auto& chunk : c.chunks) {
      // Counting before Add includes the chunk whose Add returned false.
      ++added;
      if (!body.Add(chunk)) break;
    }
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(body.kept(), c.kept);
    EXPECT_EQ(body.too_long(), c.too_long);
    EXPECT_EQ(body.bound(), AnswerBound(c.setting));
  }
}

TEST(AnswerTooLongMessageTest, NamesTheBound) {
  // The bound is printed as a plain integer, with no unit conversion.
  EXPECT_EQ(AnswerTooLongMessage(0), "The service's answer is longer than 0 bytes");
  EXPECT_EQ(AnswerTooLongMessage(8388608), "The service's answer is longer than 8388608 bytes");
}

}  // namespace
}  // namespace zp::remote
