/*
 * Tests the DEA check digit and the SSN issuance rules directly, then the pattern-only rows for
 * medical licences, SSNs, ITINs, bank numbers, driver licences and passports through ExpectHits,
 * each finding as matched text and score.
 */
#include <gtest/gtest.h>

#include "predefined_recognizers/medical_license_recognizer.h"
#include "predefined_recognizers/pattern_only_recognizers.h"
#include "predefined_recognizers/us_ssn_recognizer.h"
#include "recognizer_test_support.h"

namespace zp::analysis::predefined {
namespace {

using testing::ExpectHits;

// The table fits the usual DEA check: for 1234563, 1+3+5 plus twice 2+4+6 is 33, whose last digit
// equals the seventh digit 3; 9999995 gives 81, so 5 fails. Six digits, or a letter among them,
// fail as well.
TEST(DeaChecksumTest, Table) {
  const struct {
    const char* digits;
    bool valid;
  } cases[] = {
      {"1234563", true},  {"1234564", false}, {"0000000", true},
      {"9999995", false}, {"123456", false},  {"12345a3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(PassesDeaChecksum(c.digits), c.valid);
  }
}

// Lowercase is accepted and the second character may be a digit; Z as the first letter, a failing
// check digit or an eighth digit glued on give no finding, and the trailing dot stays outside.
TEST(MedicalLicenseRecognizerTest, FindsDeaNumbers) {
  PatternOnlyRecognizer r(PatternOnlyDefinitionNamed("MedicalLicenseRecognizer"));
  ExpectHits(r, {
                    {"valid", "DEA AB1234563.", {{"AB1234563", 1.0}}},
                    {"business registrant", "a91234563", {{"a91234563", 1.0}}},
                    {"bad check digit", "AB1234564", {}},
                    {"unknown registrant type", "ZB1234563", {}},
                    {"too long", "AB12345634", {}},
                });
}

// An area of 000, 666 or 900 and up, a group of 00 or a serial of 0000 is never issued; 665 and
// 899 sit just inside the allowed areas, and eight digits fail.
TEST(SsnRulesTest, Table) {
  const struct {
    const char* digits;
    bool issuable;
  } cases[] = {
      {"123456789", true},  {"665123456", true},  {"899123456", true},
      {"000123456", false}, {"666123456", false}, {"900123456", false},
      {"123006789", false}, {"123450000", false}, {"12345678", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(IsIssuableSsn(c.digits), c.issuable);
  }
}

// Both separators must be the same; separated numbers score 0.5, nine bare digits only 0.05. The
// never-issued row tries each rule once, 912 being an area of 900 and up.
TEST(UsSsnRecognizerTest, FindsIssuableNumbers) {
  PatternOnlyRecognizer r(PatternOnlyDefinitionNamed("UsSsnRecognizer"));
  ExpectHits(
      r, {
             {"hyphens", "SSN 123-45-6789.", {{"123-45-6789", 0.5}}},
             {"blanks and dots",
              "123 45 6789 / 123.45.6789",
              {{"123 45 6789", 0.5}, {"123.45.6789", 0.5}}},
             {"bare digits", "123456789", {{"123456789", 0.05}}},
             {"mixed separators", "123-45 6789", {}},
             {"never issued", "000-12-3456 666-12-3456 912-34-5678 123-00-4567 123-45-0000", {}},
         });
}

// Numbers start with 9 and the middle group must fall in an assigned range: the cases put 50, 65,
// 70, 88, 92 and 94 inside and 49, 66, 89 and 93 outside. Bare digits score 0.3, separated ones
// 0.5.
TEST(UsItinRecognizerTest, FindsTaxpayerNumbersInAssignedRanges) {
  PatternOnlyRecognizer r(PatternOnlyDefinitionNamed("UsItinRecognizer"));
  ExpectHits(r, {
                    {"hyphens", "ITIN 912-70-1234", {{"912-70-1234", 0.5}}},
                    {"blanks", "912 88 1234", {{"912 88 1234", 0.5}}},
                    {"range edges",
                     "900-50-0000 999-65-0000 999-94-0000 999-92-0000",
                     {{"900-50-0000", 0.5},
                      {"999-65-0000", 0.5},
                      {"999-94-0000", 0.5},
                      {"999-92-0000", 0.5}}},
                    {"bare digits", "912701234", {{"912701234", 0.3}}},
                    {"unassigned groups", "912-49-1234 912-66-1234 912-89-1234 912-93-1234", {}},
                    {"not starting with 9", "812-70-1234", {}},
                    {"mixed separators", "912-70 1234", {}},
                });
}

// Bank numbers of 8 to 17 digits score 0.05; licences score 0.3 with one or two leading letters
// but 0.01 as bare digits; passports score 0.05 as nine digits and 0.1 as a letter and eight
// digits.
TEST(UsWeakRecognizersTest, ScoresStayLowWithoutContext) {
  PatternOnlyRecognizer bank(PatternOnlyDefinitionNamed("UsBankRecognizer"));
  ExpectHits(bank, {
                       {"eight digits", "acct 12345678", {{"12345678", 0.05}}},
                       {"seventeen digits", "12345678901234567", {{"12345678901234567", 0.05}}},
                       {"too short or long", "1234567 123456789012345678", {}},
                   });
  PatternOnlyRecognizer license(PatternOnlyDefinitionNamed("UsDriverLicenseRecognizer"));
  ExpectHits(license, {
                          {"letter and digits", "DL A1234567", {{"A1234567", 0.3}}},
                          {"two letters and digits", "AB123456", {{"AB123456", 0.3}}},
                          {"digits", "12345678", {{"12345678", 0.01}}},
                          {"three letters", "ABC123456", {}},
                      });
  PatternOnlyRecognizer passport(PatternOnlyDefinitionNamed("UsPassportRecognizer"));
  ExpectHits(passport, {
                           {"nine digits", "passport 123456789", {{"123456789", 0.05}}},
                           {"next generation", "A12345678", {{"A12345678", 0.1}}},
                           {"ten digits", "1234567890", {}},
                       });
}

}  // namespace
}  // namespace zp::analysis::predefined
