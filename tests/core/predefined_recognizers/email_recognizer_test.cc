/*
 * Tests IsPlausibleEmail on a table and at the local-part length limit, then EmailRecognizer on
 * sentences and with options. The table shows that the local part may use non-ASCII letters. The
 * host, however, must be ASCII labels with a letters-only top-level domain of at least two
 * letters.
 */
#include "predefined_recognizers/email_recognizer.h"

#include <gtest/gtest.h>

#include "recognizer_test_support.h"
#include "text/code_points.h"

namespace zp::analysis::predefined {
namespace {

using testing::ExpectHits;

TEST(EmailValidationTest, Table) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"jane@example.com", true},       {"a.b+c@sub.example.co.uk", true},
      {"josé@correo.es", true},         {"jane@localhost", false},  // no dot in the host
      {"jane@example.c", false},                                    // one-letter TLD
      {"jane@example.c0m", false},                                  // TLD with a digit
      {"jane@-example.com", false},                                 // label starts with a hyphen
      {"jane@example-.com", false},                                 // label ends with a hyphen
      {"jane@example..com", false},                                 // empty label
      {"jane..doe@example.com", false},                             // empty local piece
      {".jane@example.com", false},     {"jane@@example.com", false},
      {"jane@exämple.com", false},  // host outside ASCII
      {"@example.com", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsPlausibleEmail(text::FromUtf8(c.address)), c.valid);
  }
  // The local part may be 64 characters long but not 65.
  EXPECT_FALSE(IsPlausibleEmail(text::FromUtf8(std::string(65, 'a') + "@example.com")));
  EXPECT_TRUE(IsPlausibleEmail(text::FromUtf8(std::string(64, 'a') + "@example.com")));
}

TEST(EmailRecognizerTest, FindsAddresses) {
  EmailRecognizer r;
  // Each hit scores 1.0, and a trailing full stop is left out of the address.
  ExpectHits(
      r, {
             {"in a sentence", "Write to jane.doe@example.com.", {{"jane.doe@example.com", 1.0}}},
             {"tags and subdomains",
              "cc: a+tag@mail.example.co.id, B_2@EXAMPLE.ORG",
              {{"a+tag@mail.example.co.id", 1.0}, {"B_2@EXAMPLE.ORG", 1.0}}},
             {"non-ASCII local part", "Kirim ke josé@correo.es ya", {{"josé@correo.es", 1.0}}},
             {"no top-level domain", "root@localhost", {}},
             {"underscore in host", "jane@exa_mple.com", {}},
             {"no local part", "@example.com", {}},
         });
}

TEST(EmailRecognizerTest, OptionsReplaceDefaults) {
  EmailOptions options;
  options.context = std::vector<std::string>{"surel"};
  options.supported_language = "id";
  EmailRecognizer r(std::move(options));
  // Options replace the default context and language, while the entity type and the name stay
  // fixed. A default-built recognizer has a non-empty context.
  EXPECT_EQ(r.context(), std::vector<std::string>{"surel"});
  EXPECT_EQ(r.supported_language(), "id");
  EXPECT_EQ(r.supported_entity(), "EMAIL_ADDRESS");
  EXPECT_EQ(r.name(), "EmailRecognizer");
  EXPECT_FALSE(EmailRecognizer().context().empty());
}

}  // namespace
}  // namespace zp::analysis::predefined
