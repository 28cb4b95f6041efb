/*
 * Table-driven tests for failed calls to the Prosa service. They cover how an error is classified,
 * which extra facts each kind of failure reports, how the failure message names the address while
 * hiding credentials, query, fragment and the key, and how Prosa's three-letter entity codes map
 * to entity names. Each test loops over a case array under SCOPED_TRACE, so a failing row reports
 * its own name.
 */
#include "remote/prosa_failure.h"

#include <gtest/gtest.h>

#include "remote/prosa_answer.h"

namespace zp::remote {
namespace {

// The four flags of ProsaErrorClasses are given by position. The first three are checked in order
// and the first one set decides, so {false, true, true, true} gives kConnection because the second
// flag is tested before the third. A row with only the last flag set is kUnexpected, and a row
// with none set gives nullopt.
TEST(ClassifyProsaErrorTest, FirstMatchingClassWins) {
  const struct {
    const char* name;
    ProsaErrorClasses classes;
    std::optional<ProsaFailure> want;
  } cases[] = {
      {"error status", {true, false, false, true}, ProsaFailure::kStatus},
      {"connection", {false, true, false, true}, ProsaFailure::kConnection},
      {"connect timeout is a connection failure",
       {false, true, true, true},
       ProsaFailure::kConnection},
      {"read timeout", {false, false, true, true}, ProsaFailure::kTimeout},
      {"any other client error", {false, false, false, true}, ProsaFailure::kUnexpected},
      {"not the client's", {false, false, false, false}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyProsaError(c.classes), c.want);
  }
}

// Connection and timeout failures read neither the status nor the error text, so their messages in
// the test below are built from the address alone.
TEST(ProsaFailureReadsOfTest, OnlyStatusAndUnexpectedFailuresNameMore) {
  const struct {
    const char* name;
    ProsaFailure kind;
    bool status, error_text;
  } cases[] = {
      {"status", ProsaFailure::kStatus, true, false},
      {"connection", ProsaFailure::kConnection, false, false},
      {"timeout", ProsaFailure::kTimeout, false, false},
      {"unexpected", ProsaFailure::kUnexpected, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProsaFailureReads reads = ProsaFailureReadsOf(c.kind);
    EXPECT_EQ(reads.status, c.status);
    EXPECT_EQ(reads.error_text, c.error_text);
  }
}

TEST(ProsaFailureMessageTest, NamesTheAddressWithoutSecrets) {
  // ProsaFailureDetails is filled by position as address, key, optional status and error text.
  // This address holds user info, a query and a fragment, and all three must be missing from the
  // logged form.
  const std::string_view url = "https://user:pw@prosa.test/ner?token=abc#frag";
  const struct {
    const char* name;
    ProsaFailure kind;
    ProsaFailureDetails details;
    // A missing status prints as "unknown". In the unexpected row, the error text loses both the
    // key and each secret piece of the address, so "user:pw@" and "?token=abc" each become
    // [REDACTED]. The last row shows that the key is also hidden when it appears inside the
    // address itself.
    std::string want;
  } cases[] = {
      {"status", ProsaFailure::kStatus, {url, "", "503", ""}, "Prosa API returned 503"},
      {"status unknown",
       ProsaFailure::kStatus,
       {url, "", std::nullopt, ""},
       "Prosa API returned unknown"},
      {"connection",
       ProsaFailure::kConnection,
       {url, "", std::nullopt, ""},
       "Failed to connect to Prosa API at https://prosa.test/ner"},
      {"timeout",
       ProsaFailure::kTimeout,
       {"http://127.0.0.1:9/ner", "", std::nullopt, ""},
       "Request to Prosa API at http://127.0.0.1:9/ner timed out"},
      {"unexpected error text redacted",
       ProsaFailure::kUnexpected,
       {url, "key-123456", std::nullopt,
        "bad header 'key-123456' for https://user:pw@prosa.test/ner?token=abc"},
       "Failed to connect to Prosa API at https://prosa.test/ner due to unexpected error: "
       "bad header '[REDACTED]' for https://[REDACTED]prosa.test/ner[REDACTED]"},
      {"key inside the address",
       ProsaFailure::kConnection,
       {"http://k3y-in-path.test/ner", "k3y-in-path", std::nullopt, ""},
       "Failed to connect to Prosa API at http://[REDACTED].test/ner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProsaFailureMessage(c.kind, c.details), c.want);
  }
}

// Codes match exactly and are case-sensitive, so lower-case "per", the empty code and an unknown
// code all give nullopt.
TEST(ProsaEntityTypeTest, MapsEveryCodeToItsEntityValue) {
  const struct {
    const char* code;
    std::optional<std::string_view> want;
  } cases[] = {
      {"PER", "PERSON"},     {"ORG", "ORGANIZATION"}, {"LOC", "LOCATION"},
      {"OTN", "OTHER_NAME"}, {"MEA", "MEASUREMENT"},  {"DTE", "DATE_TIME"},
      {"per", std::nullopt}, {"", std::nullopt},      {"XYZ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ProsaEntityType(c.code), c.want);
  }
}

}  // namespace
}  // namespace zp::remote
