/*
 * Tests for the JSON request bodies sent to the NER and Prosa services, and for the text helpers
 * that keep secrets out of logs. Redact hides every form a secret can take inside a message.
 * AddressForLog and AddressSecrets split a URL into the part that may be logged and the pieces
 * that must be redacted.
 */
#include <gtest/gtest.h>

#include "remote/request_body.h"
#include "text/redaction.h"

namespace zp::remote {
namespace {

TEST(RequestBodyTest, WritesWhatPythonJsonWrites) {
  const struct {
    std::u32string text;
    std::string json;  // json.dumps(text)
  } cases[] = {
      {U"", R"("")"},
      {U"Budi \"B\" \\ x", R"("Budi \"B\" \\ x")"},
      {U"a\nb\tc\r\b\f\x01\x7f", R"("a\nb\tc\r\b\f\u0001\u007f")"},
      {U"caf\u00e9 \u20ac", R"("caf\u00e9 \u20ac")"},
      {U"\U0001F600", R"("\ud83d\ude00")"},
      {std::u32string(1, char32_t{0xD800}), R"("\ud800")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonString(c.text), c.json);
  }
  // There is a space after each colon and comma, as json.dumps writes by default, and the Prosa
  // body puts the version key before the text.
  EXPECT_EQ(NerRequestBody(U"hi"), R"({"text": "hi"})");
  EXPECT_EQ(ProsaRequestBody(U"hi"), R"({"version": "v2", "text": "hi"})");
}

TEST(RedactTest, HidesEveryFormOfTheSecret) {
  const struct {
    const char* name;
    std::string secret;
    std::string message;
    std::string expected;
  } cases[] = {
      {"raw", "s3cr3t-key", "bad value s3cr3t-key here", "bad value [REDACTED] here"},
      {"python repr of a line break", "abc\ndef-ghi", "header value: 'abc\\ndef-ghi'",
       "header value: '[REDACTED]'"},
      {"stripped", " lead-key-1 ", "value 'lead-key-1'", "value '[REDACTED]'"},
      {"pieces of a broken key", "first-half\r\nsecond-half", "got first-half and second-half",
       "got [REDACTED] and [REDACTED]"},
      {"bytes repr", "k\u00e9y-secret", "b'k\\xc3\\xa9y-secret'", "b'[REDACTED]'"},
      {"ascii repr", "k\u00e9y-secret", "'k\\xe9y-secret'", "'[REDACTED]'"},
      {"quote escaped", "it's\"key", "'it\\'s\"key'", "'[REDACTED]'"},
      {"empty secret", "", "nothing to hide", "nothing to hide"},
      {"short pieces stay", "abc def", "abc or def", "abc or def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::Redact(c.message, {c.secret}), c.expected);
  }
}

TEST(AddressTest, LogsNoCredentialsOrQuery) {
  const struct {
    std::string url;
    std::string logged;
    std::vector<std::string> secrets;
  } cases[] = {
      {"http://127.0.0.1:8080/ner", "http://127.0.0.1:8080/ner", {}},
      {"https://h/ner?key=abc&x=1", "https://h/ner", {"?key=abc&x=1"}},
      {"https://user:pw@h:1/p?q#frag", "https://h:1/p", {"user:pw@", "?q", "#frag"}},
      {"h/p?token=1", "h/p", {"?token=1"}},
      {"https://h/p@x", "https://h/p@x", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(text::AddressForLog(c.url), c.logged);
    EXPECT_EQ(text::AddressSecrets(c.url), c.secrets);
  }
  // Redacting with the address pieces hides the query even in a message that shows only the path
  // of the address.
  EXPECT_EQ(text::Redact("url: /ner?key=abc&x=1 failed",
                         text::AddressSecrets("https://h/ner?key=abc&x=1")),
            "url: /ner[REDACTED] failed");
}

}  // namespace
}  // namespace zp::remote
