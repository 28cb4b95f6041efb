/*
 * Tests the credit card recognizer. Merging two context lists keeps first-seen order and drops
 * duplicates. Pattern scores and findings are capped at kCreditCardBaseScore, and applying the cap
 * a second time leaves the scores unchanged.
 */
#include "system_recognizers/credit_card.h"

#include <gtest/gtest.h>

namespace zp::recognizers {
namespace {

TEST(CreditCardTest, MergedContextIsOrderedAndDistinct) {
  EXPECT_EQ(MergeContextTerms({"card", "visa", "card"}, {"cc", "visa", "cvv"}),
            (std::vector<std::string>{"card", "visa", "cc", "cvv"}));
}

TEST(CreditCardTest, CapsPatternsAndFindings) {
  auto r = MakeCreditCardRecognizer("id");
  for (const auto& p : r->patterns()) EXPECT_LE(p->score(), kCreditCardBaseScore);
  analysis::Subject subject(U"4111111111111111");
  const auto results = r->Analyze(subject, {}, nullptr, {});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].score, kCreditCardBaseScore);
  // Lowering twice changes nothing.
  ApplyCreditCardScoreCap(*r);
  EXPECT_EQ(r->patterns().front()->score(), kCreditCardBaseScore);
  EXPECT_EQ(r->context().front(), "credit");
  EXPECT_EQ(r->context().back(), "debit card");
}

}  // namespace
}  // namespace zp::recognizers
