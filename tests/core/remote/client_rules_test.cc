/*
 * Tests the rules used when setting up a client: when a path argument counts as given, when a
 * certificate and key form only half a pair, how TLS trust and loading of the client pair are
 * planned, when a JSON Content-Type must be added, which header values are kept for redaction, and
 * how log records from the HTTP client libraries are classified.
 */
#include "remote/client_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zp::remote {
namespace {

// Argument's positions read, as these constants show, as present and empty: kNone is absent,
// kEmpty present but empty, kPath present with a value.
constexpr Argument kNone{false, false};
constexpr Argument kEmpty{true, true};
constexpr Argument kPath{true, false};

TEST(ArgumentTest, CountsAsGivenOnlyWhenPresentAndNotEmpty) {
  const struct {
    const char* name;
    Argument argument;
    bool given;
  } cases[] = {
      {"None", kNone, false},
      {"empty", kEmpty, false},
      {"given", kPath, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.argument.given(), c.given);
  }
}

// Only the rows where both arguments are of the same kind (neither, both paths, both empty) are a
// whole pair; any mismatch is half.
TEST(IsHalfCertificatePairTest, AnEmptyPathCountsAsNone) {
  const struct {
    const char* name;
    Argument cert, key;
    bool half;
  } cases[] = {
      {"neither", kNone, kNone, false},
      {"both", kPath, kPath, false},
      {"both empty", kEmpty, kEmpty, false},
      {"certificate only", kPath, kNone, true},
      {"key only", kNone, kPath, true},
      {"empty key", kPath, kEmpty, true},
      {"empty certificate", kEmpty, kPath, true},
      // None beside an empty path: what was given differs.
      {"none and empty", kNone, kEmpty, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsHalfCertificatePair(c.cert, c.key), c.half);
  }
}

// A CA file always selects kCaFile trust; without one, any certificate switches to
// kDefaultContext, even alone, but the client pair is loaded only when both certificate and key
// are given.
TEST(PlanTlsTest, CaFileFirstThenDefaultContextForAPair) {
  const struct {
    const char* name;
    bool ca, cert, key;
    TlsTrust trust;
    bool load_pair;
  } cases[] = {
      {"nothing", false, false, false, TlsTrust::kDefault, false},
      {"CA file", true, false, false, TlsTrust::kCaFile, false},
      {"pair", false, true, true, TlsTrust::kDefaultContext, true},
      {"CA file and pair", true, true, true, TlsTrust::kCaFile, true},
      {"certificate alone", false, true, false, TlsTrust::kDefaultContext, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TlsPlan plan = PlanTls(c.ca, c.cert, c.key);
    EXPECT_EQ(plan.trust, c.trust);
    EXPECT_EQ(plan.load_client_pair, c.load_pair);
  }
}

// The name must match Content-Type exactly apart from letter case: a truncated name, a trailing
// space or an underscore still leaves the header needed, and an empty list needs it too.
TEST(NeedsJsonContentTypeTest, AnyCaseOfTheNameIsTheCallers) {
  const struct {
    std::vector<std::string> names;
    bool needs;
  } cases[] = {
      {{}, true},
      {{"x-api-key"}, true},
      {{"Content-Type"}, false},
      {{"x-api-key", "CONTENT-TYPE"}, false},
      {{"content-type"}, false},
      {{"Content-Typ"}, true},
      {{"Content-Type "}, true},
      {{"Content_Type"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.empty() ? std::string("none") : c.names.back());
    EXPECT_EQ(NeedsJsonContentType(c.names), c.needs);
  }
}

// Values of five characters or fewer are dropped and six or more are kept, in their given order.
TEST(HeaderSecretsTest, KeepsValuesLongEnoughToBeAKey) {
  EXPECT_EQ(HeaderSecrets({"1", "en", "12345", "123456", "zk-live-7f3e91c2a4"}),
            (std::vector<std::string>{"123456", "zk-live-7f3e91c2a4"}));
  EXPECT_TRUE(HeaderSecrets({}).empty());
}

// As the case names read, a record holds the logger, the message, the argument count and whether
// the status is an int; a request line is reduced to its standard phrase only with five arguments
// and an int status, answer header traces keep their name only, and other traces pass as they are.
TEST(QuietClientLineTest, ReasonPhrasesNeverPass) {
  // Building the header trace from kHeadersTrace keeps this row in step with that constant.
  const std::string headers_line = std::string(kHeadersTrace) + " return_value=(b'HTTP/1.1', 500)";
  const struct {
    const char* name;
    ClientLogRecord record;
    ClientLogLine want;
  } cases[] = {
      {"request line",
       {"httpx", "HTTP Request: %s %s \"%s %d %s\"", 5, true},
       ClientLogLine::kStandardPhrase},
      {"request line of another shape",
       {"httpx", "HTTP Request: %s", 4, true},
       ClientLogLine::kDropped},
      {"arguments not a tuple",
       {"httpx", "HTTP Request", std::nullopt, false},
       ClientLogLine::kDropped},
      {"status not an int",
       {"httpx", "HTTP Request: %s %s \"%s %s %s\"", 5, false},
       ClientLogLine::kDropped},
      {"answer headers", {"httpcore.http11", headers_line, 0, false}, ClientLogLine::kNameOnly},
      {"other trace",
       {"httpcore.http11", "send_request_headers.started", 0, false},
       ClientLogLine::kAsIs},
      {"message not a str", {"httpcore.http11", std::nullopt, 0, false}, ClientLogLine::kAsIs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuietClientLine(c.record), c.want);
  }
}

}  // namespace
}  // namespace zp::remote
