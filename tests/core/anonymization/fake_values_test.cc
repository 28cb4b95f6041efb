/*
 * Checks the FakeValueRows table: its entity types are unique and number 34, of which 21 are
 * values in vocabulary::Entities(). Each row fills only the fields of its FakeKind, and a few
 * named rows hold exact kinds, digit counts, patterns and upper flags.
 */
#include "anonymization/fake_values.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "vocabulary/entities.h"

namespace zp::anonymization {
namespace {

TEST(FakeValuesTest, OneRowPerTypeAndTwentyOneOfThemEntities) {
  std::set<std::string_view> keys;
  for (const FakeValueRow& row : FakeValueRows()) {
    EXPECT_TRUE(keys.insert(row.entity_type).second) << row.entity_type;
  }
  EXPECT_EQ(keys.size(), 34u);
  size_t entities = 0;
  // keys is a set, so count adds 0 or 1 for each vocabulary entity that has a row.
  for (const auto& e : vocabulary::Entities()) entities += keys.count(e.value);
  EXPECT_EQ(entities, 21u);
}

// Rows are written positionally: a value in the wrong place shows here.
TEST(FakeValuesTest, EachRowSetsOnlyTheFieldsOfItsKind) {
  for (const FakeValueRow& row : FakeValueRows()) {
    SCOPED_TRACE(row.entity_type);
    // Each check ties a field to its kind both ways: an operation name exactly on kCall rows, a
    // positive digit count exactly on kDigits rows, and a pattern exactly on kPattern rows.
    EXPECT_EQ(!row.operation.empty(), row.kind == FakeKind::kCall);
    EXPECT_EQ(row.digits > 0, row.kind == FakeKind::kDigits);
    EXPECT_EQ(!row.pattern.empty(), row.kind == FakeKind::kPattern);
    // The upper flag may appear only on pattern rows that contain '?'.
    if (row.upper) {
      EXPECT_EQ(row.kind, FakeKind::kPattern);
      EXPECT_NE(row.pattern.find('?'), std::string_view::npos);
    }
  }
}

TEST(FakeValuesTest, RowsOfSomeTypes) {
  struct Case {
    std::string_view entity_type;
    FakeKind kind;
    int digits;
    std::string_view pattern;
    bool upper;
  };
  const Case cases[] = {
      {"NIK", FakeKind::kDigits, 16, "", false},
      {"ID_NPWP", FakeKind::kPattern, 0, "##.###.###.#-###.###", false},
      {"IT_VAT_CODE", FakeKind::kPattern, 0, "IT???????????", false},
      {"US_PASSPORT", FakeKind::kPattern, 0, "#####??", true},
      {"CRYPTO", FakeKind::kCryptoAddress, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entity_type);
    const FakeValueRow* found = nullptr;
    for (const FakeValueRow& row : FakeValueRows()) {
      if (row.entity_type == c.entity_type) found = &row;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, c.kind);
    EXPECT_EQ(found->digits, c.digits);
    EXPECT_EQ(found->pattern, c.pattern);
    EXPECT_EQ(found->upper, c.upper);
  }
}

}  // namespace
}  // namespace zp::anonymization
