/*
 * Tests ReplacementVariant, which derives the n-th alternative of a value for a given entity type,
 * working on UTF-32 code points. The first test pins exact outputs per type, including carries
 * across digits and date fields, recomputed check digits, and counting down when there is no room
 * to count up. The second test draws 3000 variants per sample and requires every one to differ
 * from the value and from all variants drawn before it.
 */
#include "anonymization/replacement_variant.h"

#include <gtest/gtest.h>

#include <set>

#include "text/code_points.h"

namespace zp::anonymization {
namespace {

// Conversions between UTF-8 and UTF-32, so the tables can use narrow literals while
// ReplacementVariant takes and returns code points.
std::string U8(std::u32string_view s) { return text::ToUtf8(s); }
std::u32string U32(std::string_view s) { return text::FromUtf8(s); }

TEST(ReplacementVariantTest, Table) {
  const struct {
    const char* type;
    const char* value;
    int64_t n;
    const char* out;
  } cases[] = {
      {"EMAIL_ADDRESS", "laura09@example.com", 1, "laura09.2@example.com"},
      {"EMAIL_ADDRESS", "laura09@example.com", 5, "laura09.6@example.com"},
      {"EMAIL_ADDRESS", "no-at-sign", 1, "no-at-sign 2"},
      {"DATE_TIME", "1989-07-15", 1, "1989-07-16"},
      {"DATE_TIME", "1999-12-31", 1, "2000-01-01"},
      {"DATE_TIME", "2024-02-28", 1, "2024-02-29"},
      {"DATE_TIME", "15/07/1989", 1, "15/07/1990"},
      {"PERSON", "Laura Smith", 1, "Laura A. Smith"},
      {"PERSON", "Laura Smith", 26, "Laura Z. Smith"},
      {"PERSON", "Laura Smith", 27, "Laura A. A. Smith"},
      {"PERSON", "Laura", 2, "Laura B."},
      {"LOCATION", "Jakarta", 1, "North Jakarta"},
      {"LOCATION", "Jakarta", 9, "Jakarta 2"},
      {"ORGANIZATION", "PT Maju Tbk", 1, "PT Maju 2 Tbk"},
      {"ORGANIZATION", "CV Maju", 1, "CV Maju 2"},
      {"URL", "https://www.example.com/", 1, "https://www.example.com/2"},
      {"IP_ADDRESS", "203.0.113.255", 1, "203.0.114.0"},
      {"IP_ADDRESS", "255.255.255.255", 1, "255.255.255.254"},
      // The check digits are set anew.
      {"CREDIT_CARD", "4111111111111111", 1, "4111111111111129"},
      {"IBAN_CODE", "GB82WEST12345698765432", 1, "GB55WEST12345698765433"},
      {"CRYPTO", "bc1aaaaaaaaaaaaaaaaaaaaaaaa9", 1, "bc1aaaaaaaaaaaaaaaaaaaaaaaba"},
      {"IT_VAT_CODE", "ITabcdefghijZ", 1, "ITabcdefghikA"},
      {"PHONE_NUMBER", "(555) 123-4569", 1, "(555) 123-4570"},
      {"ID_KTP", "3201011201990001", 1, "3201011201990002"},
      {"US_PASSPORT", "12345AB", 1, "12346AB"},
      // No place left above: counted down, so the length stays.
      {"NRP", "99999999", 1, "99999998"},
      {"CUSTOM", "REDACTED", 1, "REDACTED 2"},
  };
  for (const auto& c : cases) {
    // Labels any failure with the type and value of its row.
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    EXPECT_EQ(U8(ReplacementVariant(c.type, U32(c.value), c.n)), c.out);
  }
}

TEST(ReplacementVariantTest, VariantsAreDistinctAndNeverTheValue) {
  const std::pair<const char*, const char*> samples[] = {
      {"EMAIL_ADDRESS", "laura09@example.com"},
      {"DATE_TIME", "2023-12-30"},
      {"PERSON", "Laura Smith"},
      {"LOCATION", "East Jamesborough"},
      {"ORGANIZATION", "PT Smith LLC Tbk"},
      {"URL", "https://www.smith.com/"},
      {"IP_ADDRESS", "255.255.255.200"},
      {"CREDIT_CARD", "4111111111111111"},
      {"IBAN_CODE", "GB82WEST12345698765432"},
      {"CRYPTO", "bc1zzzzzzzzzzzzzzzzzzzzzzzzz"},
      {"IT_VAT_CODE", "ITzzzzzzzzzzz"},
      {"US_PASSPORT", "99999ZZ"},
      {"ES_NIF", "12345678Z"},
      {"NRP", "99999990"},
      {"CUSTOM", "REDACTED"},
  };
  for (const auto& [type, value] : samples) {
    SCOPED_TRACE(type);
    // The set is seeded with the value itself, so an insert fails both when a variant equals the
    // value and when it repeats an earlier n.
    std::set<std::u32string> seen = {U32(value)};
    for (int64_t n = 1; n <= 3000; ++n) {
      // ASSERT stops this sample at the first repeat, and streaming n reports which draw collided.
      ASSERT_TRUE(seen.insert(ReplacementVariant(type, U32(value), n)).second) << n;
    }
  }
}

}  // namespace
}  // namespace zp::anonymization
