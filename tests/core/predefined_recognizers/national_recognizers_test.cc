/*
 * Tests the checksum and check-letter helpers behind the national identifier recognizers, then the
 * pattern-only recognizers built from their named definitions. All digit checks share one table of
 * function pointers, each taking a string_view of digits, so another scheme needs only one more
 * row. The letter helpers return the expected character, or 0 when the input has the wrong length,
 * prefix or characters. In the recognizer cases every hit scores 1.0, and the cases fix which
 * separators, prefixes and letter cases count as part of a hit, and that mixed separator styles or
 * a failed check give no hit.
 */
#include <gtest/gtest.h>

#include "predefined_recognizers/au_abn_recognizer.h"
#include "predefined_recognizers/au_acn_recognizer.h"
#include "predefined_recognizers/au_medicare_recognizer.h"
#include "predefined_recognizers/au_tfn_recognizer.h"
#include "predefined_recognizers/es_nif_recognizer.h"
#include "predefined_recognizers/it_fiscal_code_recognizer.h"
#include "predefined_recognizers/it_vat_code_recognizer.h"
#include "predefined_recognizers/pattern_only_recognizers.h"
#include "predefined_recognizers/sg_fin_recognizer.h"
#include "predefined_recognizers/uk_nhs_recognizer.h"
#include "recognizer_test_support.h"

namespace zp::analysis::predefined {
namespace {

using testing::ExpectHits;

// One row of a digit-check table: the digits passed to the check and whether the check must accept
// them.
struct DigitsCase {
  const char* digits;
  bool valid;
};

// In every table, changing only the last digit of a valid row makes it fail, so each check depends
// on the final digit. Other failing rows cover swapped leading digits (ABN), lengths one short
// (NHS, Medicare) and all zeros.
TEST(NationalChecksumsTest, DigitChecks) {
  const struct {
    const char* name;
    // Every row here passes plain ASCII digits with no separators.
    bool (*check)(std::string_view);
    std::vector<DigitsCase> cases;
  } tables[] = {
      {"NHS",
       &PassesNhsChecksum,
       {{"9434765919", true},
        {"4010232137", true},
        {"9434765918", false},
        {"0000000000", false},  // passes the sum, never issued
        {"943476591", false}}},
      {"IT VAT",
       &PassesItVatChecksum,
       {{"00743110157", true},
        {"12345678903", true},
        {"00743110158", false},
        {"12345678901", false},
        {"00000000000", false}}},
      {"ABN",
       &PassesAbnChecksum,
       {{"51824753556", true},
        {"53004085616", true},
        {"51824753557", false},
        {"15824753556", false},
        {"00000000000", false}}},
      {"ACN",
       &PassesAcnChecksum,
       {{"004085616", true},
        {"000000019", true},
        {"010499966", true},
        {"004085617", false},
        {"000000000", false}}},
      {"TFN",
       &PassesTfnChecksum,
       {{"123456782", true},
        {"876543210", true},
        {"459599230", true},
        {"123456789", false},
        {"000000000", false}}},
      {"Medicare",
       &PassesMedicareChecksum,
       {{"2123456701", true},
        {"21234567012", true},
        {"2123456711", false},
        {"7123456701", false},  // first digit 2 to 6 only
        {"212345670", false}}},
  };
  // The nested loops share a single EXPECT, so the trace names both the scheme and the digits.
  for (const auto& table : tables) {
    for (const auto& c : table.cases) {
      SCOPED_TRACE(std::string(table.name) + " " + c.digits);
      EXPECT_EQ(table.check(c.digits), c.valid);
    }
  }
}

// NifControlLetter takes the number as an integer rather than as text, so leading zeros play no
// part in it.
TEST(NationalChecksumsTest, CheckLetters) {
  EXPECT_EQ(NifControlLetter(12345678), 'Z');
  EXPECT_EQ(NifControlLetter(11111111), 'H');
  EXPECT_EQ(NifControlLetter(0), 'T');
  const struct {
    const char* code;
    char letter;
  } sg[] = {
      {"S1234567", 'D'}, {"T1234567", 'J'}, {"F1234567", 'N'},
      {"G5872776", 'N'}, {"M1234567", 'K'}, {"X1234567", 0},
  };
  // SgCheckLetter takes the prefix letter and the seven digits separately. The same digits give
  // different letters after S, T, F and M, so the prefix enters the result, and the unknown prefix
  // X returns 0.
  for (const auto& c : sg) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(SgCheckLetter(c.code[0], std::string_view(c.code).substr(1)), c.letter);
  }
  const struct {
    const char* code;
    char control;
  } it[] = {
      {"RSSMRA85T10A562", 'S'}, {"MRTMTT25D09F205", 'Z'},
      {"RSSMRA85T10A56N", 'H'},  // last digit replaced by a letter
      {"RSSMRAURTMLARSN", 'L'},  // every digit replaced
      {"RSSMRA85T10A56", 0},    {"RSSMRA85T10A5-2", 0},
  };
  // ItFiscalCodeControl reads the first fifteen characters and returns 0 when there are fewer or
  // when one is neither a letter nor a digit. Letters in digit positions still give a control
  // letter, so they are read in place of digits.
  for (const auto& c : it) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ItFiscalCodeControl(c.code), c.control);
  }
}

// Each recognizer is built from its named definition and run over short texts. A hit is compared
// by its exact matched span and score.
TEST(NationalRecognizersTest, FindValidNumbersOnly) {
  PatternOnlyRecognizer nhs(PatternOnlyDefinitionNamed("UkNhsRecognizer"));
  // "943-476 5919" has the same digits as the accepted blank-separated form, yet gives no hit, so
  // the groups must use one separator throughout.
  ExpectHits(nhs, {
                      {"blanks", "NHS 943 476 5919.", {{"943 476 5919", 1.0}}},
                      {"hyphens and compact",
                       "943-476-5919 4010232137",
                       {{"943-476-5919", 1.0}, {"4010232137", 1.0}}},
                      {"bad check", "943 476 5918", {}},
                      {"mixed separators", "943-476 5919", {}},
                  });
  // The check letter may follow a hyphen and may be lower case. The NIE rows show that X and Y
  // prefixes are accepted with their own letters, and the last row requires the letter to match
  // for both kinds.
  PatternOnlyRecognizer nif(PatternOnlyDefinitionNamed("EsNifRecognizer"));
  ExpectHits(nif, {
                      {"DNI", "DNI 12345678Z", {{"12345678Z", 1.0}}},
                      {"hyphen, lower case", "12345678-z", {{"12345678-z", 1.0}}},
                      {"NIE", "X1234567L y Y1234567X", {{"X1234567L", 1.0}, {"Y1234567X", 1.0}}},
                      {"wrong letters", "12345678A X1234567A", {}},
                  });
  // Lower-case codes, and codes with letters in digit positions, are found. A wrong control letter
  // gives no hit.
  PatternOnlyRecognizer fiscal(PatternOnlyDefinitionNamed("ItFiscalCodeRecognizer"));
  ExpectHits(fiscal, {
                         {"plain", "CF: RSSMRA85T10A562S", {{"RSSMRA85T10A562S", 1.0}}},
                         {"lower case", "rssmra85t10a562s", {{"rssmra85t10a562s", 1.0}}},
                         {"letters for digits", "RSSMRAURTMLARSNL", {{"RSSMRAURTMLARSNL", 1.0}}},
                         {"wrong control", "RSSMRA85T10A562T", {}},
                         {"month letter not used", "RSSMRA85F10A562S", {}},
                     });
  // The IT prefix, written with or without a space, is part of the reported span.
  PatternOnlyRecognizer vat(PatternOnlyDefinitionNamed("ItVatCodeRecognizer"));
  ExpectHits(vat, {
                      {"plain", "P.IVA 00743110157", {{"00743110157", 1.0}}},
                      {"country prefix",
                       "IT00743110157 / IT 00743110157",
                       {{"IT00743110157", 1.0}, {"IT 00743110157", 1.0}}},
                      {"bad check and zeros", "00743110158 00000000000", {}},
                  });
  PatternOnlyRecognizer sg(PatternOnlyDefinitionNamed("SgFinRecognizer"));
  ExpectHits(sg, {
                     {"NRIC and FIN",
                      "S1234567D, G5872776N, M1234567K",
                      {{"S1234567D", 1.0}, {"G5872776N", 1.0}, {"M1234567K", 1.0}}},
                     {"wrong letter", "S1234567A", {}},
                 });
  // Both 2-3-3-3 grouping and the compact form are found. A mix of the two gives nothing, even
  // though the digits pass the check.
  PatternOnlyRecognizer abn(PatternOnlyDefinitionNamed("AuAbnRecognizer"));
  ExpectHits(abn, {
                      {"grouped and compact",
                       "ABN 51 824 753 556; 53004085616",
                       {{"51 824 753 556", 1.0}, {"53004085616", 1.0}}},
                      {"bad check", "51 824 753 557", {}},
                      {"mixed grouping", "51 824753 556", {}},
                  });
  // An all-zero number gives no hit even when grouped like a valid one.
  PatternOnlyRecognizer acn(PatternOnlyDefinitionNamed("AuAcnRecognizer"));
  ExpectHits(acn, {
                      {"grouped", "ACN 004 085 616", {{"004 085 616", 1.0}}},
                      {"bad check and zeros", "004085617 000 000 000", {}},
                  });
  PatternOnlyRecognizer tfn(PatternOnlyDefinitionNamed("AuTfnRecognizer"));
  ExpectHits(tfn, {
                      {"grouped and compact",
                       "TFN 123 456 782, 876543210",
                       {{"123 456 782", 1.0}, {"876543210", 1.0}}},
                      {"bad check", "123 456 789", {}},
                  });
  // A trailing reference digit is taken into the span when present, and a first digit outside 2 to
  // 6 rejects the whole number.
  PatternOnlyRecognizer medicare(PatternOnlyDefinitionNamed("AuMedicareRecognizer"));
  ExpectHits(medicare, {
                           {"grouped", "Medicare 2123 45670 1", {{"2123 45670 1", 1.0}}},
                           {"with reference number", "2123 45670 1 2", {{"2123 45670 1 2", 1.0}}},
                           {"compact", "2123456701", {{"2123456701", 1.0}}},
                           {"bad check", "2123 45671 1", {}},
                           {"first digit out of range", "7123 45670 1", {}},
                       });
}

}  // namespace
}  // namespace zp::analysis::predefined
