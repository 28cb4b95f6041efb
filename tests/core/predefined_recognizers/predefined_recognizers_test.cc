/*
 * Checks the set that MakePredefinedRecognizers builds: each recognizer's name, entity, language
 * and place in the list, that each finds one sample with offsets counted in code points, that two
 * calls share no pattern objects, and that pattern-only rows are looked up by exact name. The
 * tables pin the order of the set, so adding or moving a recognizer means editing the expected
 * rows in that same order.
 */
#include "predefined_recognizers/predefined_recognizers.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "analysis/pattern_recognizer.h"
#include "predefined_recognizers/pattern_only_recognizers.h"
#include "recognizer_test_support.h"

namespace zp::analysis::predefined {
namespace {

using testing::Analyze;

TEST(PredefinedRecognizersTest, OneOfEachInFixedOrderEachFindingAfterNonAsciiText) {
  // Per recognizer, in the order of the set: its name, its entity, and a text
  // where it finds exactly one thing. Every text follows a prefix of letters
  // with diacritics and an emoji (four UTF-8 bytes, two UTF-16 units, one code
  // point), so offsets show whether they count code points.
  const struct {
    const char* name;
    const char* entity;
    const char* sample;
  } expected[] = {
      {"CreditCardRecognizer", "CREDIT_CARD", "4111 1111 1111 1111"},
      {"CryptoRecognizer", "CRYPTO", "1A1zP1eP5QGefi2DMPTfTL5SLmv7DivfNa"},
      {"DateRecognizer", "DATE_TIME", "12 January 2024"},
      {"EmailRecognizer", "EMAIL_ADDRESS", "jane@example.com"},
      {"IbanRecognizer", "IBAN_CODE", "DE89 3704 0044 0532 0130 00"},
      {"IpRecognizer", "IP_ADDRESS", "2001:db8::1"},
      {"MedicalLicenseRecognizer", "MEDICAL_LICENSE", "AB1234563"},
      {"PhoneRecognizer", "PHONE_NUMBER", "+44 20 7946 0958"},
      {"UrlRecognizer", "URL", "https://example.com/a"},
      {"UsBankRecognizer", "US_BANK_NUMBER", "12345678901"},
      {"UsDriverLicenseRecognizer", "US_DRIVER_LICENSE", "A1234567"},
      {"UsItinRecognizer", "US_ITIN", "912-70-1234"},
      {"UsPassportRecognizer", "US_PASSPORT", "A12345678"},
      {"UsSsnRecognizer", "US_SSN", "123-45-6789"},
      {"UkNhsRecognizer", "UK_NHS", "943 476 5919"},
      {"EsNifRecognizer", "ES_NIF", "12345678Z"},
      {"ItFiscalCodeRecognizer", "IT_FISCAL_CODE", "RSSMRA85T10A562S"},
      {"ItVatCodeRecognizer", "IT_VAT_CODE", "00743110157"},
      {"SgFinRecognizer", "SG_NRIC_FIN", "S1234567D"},
      {"AuAbnRecognizer", "AU_ABN", "51 824 753 556"},
      {"AuAcnRecognizer", "AU_ACN", "004 085 616"},
      {"AuTfnRecognizer", "AU_TFN", "123 456 782"},
      {"AuMedicareRecognizer", "AU_MEDICARE", "2123 45670 1"},
  };
  // In code points: Ñandú is 5, a blank, çà is 2, a blank, the emoji, a blank, a colon and a
  // blank, which makes 13; the same text is 20 bytes in UTF-8 and 14 UTF-16 units, so either wrong
  // count would show in the offsets.
  const std::string prefix = "Ñandú çà \xF0\x9F\x98\x80 : ";
  const int64_t prefix_code_points = 13;

  auto recognizers = MakePredefinedRecognizers();
  // The named-entity recognizer, for "en" and "id", comes last.
  ASSERT_EQ(recognizers.size(), std::size(expected) + 2);
  // Gathers the id of every recognizer, the two named-entity ones included, so the end of the test
  // can check that no two share one.
  std::set<std::string> ids;
  for (size_t i = std::size(expected); i < recognizers.size(); ++i) {
    EXPECT_EQ(recognizers[i]->name(), "SpacyRecognizer");
    // The first trailing recognizer must be the "en" one and the second the "id" one.
    EXPECT_EQ(recognizers[i]->supported_language(), i == std::size(expected) ? "en" : "id");
    EXPECT_EQ(recognizers[i]->supported_entities(),
              (std::vector<std::string>{"PERSON", "LOCATION", "NRP", "DATE_TIME", "ORGANIZATION"}));
    ids.insert(recognizers[i]->id());
  }
  // The check is positional: row i of the table must be recognizer i of the set.
  for (size_t i = 0; i < std::size(expected); ++i) {
    EntityRecognizer& r = *recognizers[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(r.name(), expected[i].name);
    EXPECT_EQ(r.supported_entities(), std::vector<std::string>{expected[i].entity});
    EXPECT_EQ(r.supported_language(), "en");
    EXPECT_FALSE(r.context().empty());
    ids.insert(r.id());

    const std::string sample = expected[i].sample;
    // The trailing blank and dot give each match something to stop before.
    const auto results = Analyze(r, prefix + sample + " .");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].entity_type, expected[i].entity);
    EXPECT_EQ(results[0].start, prefix_code_points);
    // sample.size() counts bytes, which equals code points only because every sample is ASCII; a
    // non-ASCII sample would need a code-point count here.
    EXPECT_EQ(results[0].end, prefix_code_points + static_cast<int64_t>(sample.size()));
    EXPECT_GT(results[0].score, 0.0);
    const auto* id = results[0].recognition_metadata.Find(kRecognizerIdentifierKey);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(std::get<std::string>(*id), r.id());
  }
  EXPECT_EQ(ids.size(), recognizers.size());
}

// Halving a first pattern's score in one set must leave the other set's matching pattern as it
// was, which fails if both calls hand out the same pattern objects.
TEST(PredefinedRecognizersTest, EachCallMakesFreshPatterns) {
  auto first = MakePredefinedRecognizers();
  auto second = MakePredefinedRecognizers();
  // The same index names the same recognizer in both sets because the set's order is fixed, as the
  // first test shows.
  for (size_t i = 0; i < first.size(); ++i) {
    auto* a = dynamic_cast<PatternRecognizer*>(first[i].get());
    auto* b = dynamic_cast<PatternRecognizer*>(second[i].get());
    // dynamic_cast gives null for any recognizer that is not a PatternRecognizer; those are
    // skipped.
    if (!a) continue;  // the phone recognizer has no patterns
    SCOPED_TRACE(a->name());
    ASSERT_NE(b, nullptr);
    ASSERT_FALSE(a->patterns().empty());
    const double before = b->patterns().front()->score();
    a->patterns().front()->set_score(before / 2);
    EXPECT_EQ(b->patterns().front()->score(), before);
  }
}

TEST(PredefinedRecognizersTest, PatternOnlyRowsAreFoundByTheirNamesOnly) {
  std::set<std::string> names;
  for (const auto& row : PatternOnlyDefinitions()) {
    SCOPED_TRACE(row.name);
    names.insert(row.name);
    // Comparing addresses requires the lookup to return a reference to this very row, not a copy;
    // with two rows under one name, the later one would fail here.
    EXPECT_EQ(&PatternOnlyDefinitionNamed(row.name), &row);
    EXPECT_FALSE(row.patterns.empty());
    EXPECT_FALSE(row.context.empty());
    const PatternOnlyRecognizer r(row, "id");
    EXPECT_EQ(r.name(), row.name);
    EXPECT_EQ(r.supported_language(), "id");
    EXPECT_EQ(r.supported_entity(), row.entity);
  }
  // Every row's name is distinct.
  EXPECT_EQ(names.size(), PatternOnlyDefinitions().size());
  // The empty name, names with no pattern-only row, and a name differing from UkNhsRecognizer only
  // in the case of its first letter must all throw std::out_of_range.
  for (const char* unknown : {"", "PhoneRecognizer", "EmailRecognizer", "ukNhsRecognizer"}) {
    SCOPED_TRACE(unknown);
    EXPECT_THROW(PatternOnlyDefinitionNamed(unknown), std::out_of_range);
  }
}

}  // namespace
}  // namespace zp::analysis::predefined
