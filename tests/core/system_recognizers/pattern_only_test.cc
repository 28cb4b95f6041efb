/*
 * Tests the recognizers that work from patterns alone, which are looked up by class name in the
 * system recognizer table. Found builds one such recognizer for Indonesian and returns the text of
 * each finding, in the order Analyze gives them. The rows with expected matches show the shape
 * each recognizer accepts, and the empty rows show near misses it must reject.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "system_recognizers/table.h"
#include "text/code_points.h"

namespace zp::recognizers {
namespace {

std::vector<std::string> Found(const std::string& class_name, const std::string& utf8) {
  const SystemRecognizer* row = FindSystemRecognizer(class_name);
  // An unknown class name throws, so a misspelled row fails loudly instead of passing as a
  // recognizer that found nothing.
  if (!row) throw std::out_of_range(class_name);
  auto r = MakeSystemRecognizer(*row, "id");
  const std::u32string text = text::FromUtf8(utf8);
  analysis::Subject subject(text);
  std::vector<std::string> out;
  for (const auto& f : r->Analyze(subject, {}, nullptr, {})) {
    // Start and end are code point offsets, so the substring is cut from the UTF-32 text before
    // converting back to UTF-8.
    out.push_back(text::ToUtf8(text.substr(f.start, f.end - f.start)));
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(PatternOnlyTest, EachRecognizerFindsItsShape) {
  const struct {
    const char* recognizer;
    std::string text;
    Strings found;
  } cases[] = {
      {"KTPRecognizer", "NIK 3201014101900001.", {"3201014101900001"}},
      {"KTPRecognizer", "3201013201900001", {}},  // day 32
      {"KTPRecognizer", "32010141019000012", {}},
      {"NPWPRecognizer", "NPWP 01.234.567.8-901.000.", {"01.234.567.8-901.000"}},
      {"NPWPRecognizer", "01.234.567-8.901.000", {}},
      {"BPJSNumberRecognizer", ":1234567890123,", {"1234567890123"}},
      {"FamilyCardNumberRecognizer", "1234567890123456", {"1234567890123456"}},
      {"OrvaneEmployeeIdRecognizer", "00000001 10000001 0000001", {"00000001"}},
      {"BankAccountNumberRecognizer",
       "1234567890-1234567890 12345678901",
       {"1234567890", "1234567890"}},
      {"IndonesianPhoneNumberRecognizer",
       "+62 812-3456-7890 0812345678",
       {"0812345678", "+62 812-3456-7890"}},
      {"IndonesianPhoneNumberRecognizer", "x+6281234567890", {"6281234567890"}},
      {"FacebookAccountRecognizer",
       "HTTPS://WWW.FACEBOOK.COM/Budi.S?x",
       {"HTTPS://WWW.FACEBOOK.COM/Budi.S"}},
      {"LinkedinAccountRecognizer", "id.linkedin.com/in/siti-r_x", {"linkedin.com/in/siti-r"}},
      {"LinkedinAccountRecognizer", "linkedin.com/company/acme", {}},
      {"MoneyRecognizer", "Rp 1.000.000,00", {"Rp 1.000.000", "1.000.000,00"}},
      {"MoneyRecognizer", "Rp 0\nabc", {}},
      {"OrganizationNameRecognizer", "PT Maju ABC Tbk dan pt maju", {"PT Maju ABC Tbk"}},
      {"OrganizationNameRecognizer", "PT DeLuna", {"PT DeLuna"}},
      {"OrganizationNameRecognizer", "https://a.id/PT Maju x", {}},
  };
  // Some rows expect two findings over the same text, as the money row does, or findings in an
  // order that differs from their place in the text, as the phone row does. Found keeps both the
  // duplicates and the order, so these rows check both.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.recognizer) + ": " + c.text);
    EXPECT_EQ(Found(c.recognizer, c.text), c.found);
  }
}

TEST(PatternOnlyTest, InstancesShareTheirPatterns) {
  const SystemRecognizer& row = *FindSystemRecognizer("MoneyRecognizer");
  auto en = MakeSystemRecognizer(row, "en");
  auto id = MakeSystemRecognizer(row, "id");
  ASSERT_EQ(en->patterns().size(), 2u);
  // The two instances are built for different languages, yet they hold the very same pattern
  // objects, compared here by pointer.
  EXPECT_EQ(en->patterns()[0].get(), id->patterns()[0].get());
  EXPECT_EQ(en->supported_language(), "en");
  EXPECT_EQ(en->supported_entity(), "MONEY");
}

}  // namespace
}  // namespace zp::recognizers
