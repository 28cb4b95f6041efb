/*
 * Tests the Luhn check directly and through CreditCardRecognizer, which reports only the card
 * numbers that pass it, and checks that two recognizers do not share pattern objects.
 */
#include "predefined_recognizers/credit_card_recognizer.h"

#include <gtest/gtest.h>

namespace zp::analysis::predefined {
namespace {

TEST(LuhnTest, Table) {
  const struct {
    std::u32string digits;
    bool valid;
  } cases[] = {
      {U"4111111111111111", true},
      {U"4111111111111112", false},
      {U"378282246310005", true},
      {U"5555555555554444", true},
      {U"0", true},
      {U"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.digits.begin(), c.digits.end()));
    EXPECT_EQ(PassesLuhn(c.digits), c.valid);
  }
}

TEST(CreditCardRecognizerTest, FindsLuhnValidCardsOnly) {
  CreditCardRecognizer r({});
  // Offsets count characters: "visa " puts the first card at 5, and its 19 characters end at 24.
  // The amex number starts at 56, and the dashed number fails Luhn.
  Subject subject(U"visa 4111 1111 1111 1111, bad 4111-1111-1111-1112, amex 378282246310005");
  const auto results = r.Analyze(subject, {}, nullptr, {});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].start, 5);
  EXPECT_EQ(results[0].end, 24);
  EXPECT_EQ(results[0].score, 1.0);
  EXPECT_EQ(results[0].entity_type, "CREDIT_CARD");
  EXPECT_EQ(results[1].start, 56);
}

TEST(CreditCardRecognizerTest, EachInstanceHasItsOwnPatterns) {
  CreditCardRecognizer a({}), b({});
  a.patterns().front()->set_score(0.1);
  // Lowering the first pattern score of a leaves b at its 0.3.
  EXPECT_EQ(b.patterns().front()->score(), 0.3);
}

}  // namespace
}  // namespace zp::analysis::predefined
