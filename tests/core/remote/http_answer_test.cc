#include "remote/http_answer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zp::remote {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(IsRedirectTest, OnlyThreeHundreds) {
  const struct {
    int status;
    bool want;
  } cases[] = {{200, false}, {299, false}, {300, true}, {302, true},
               {399, true},  {400, false}, {404, false}, {503, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(IsRedirect(c.status), c.want);
  }
}

TEST(RedirectErrorMessageTest, NamesStatusReasonAndAddress) {
  EXPECT_EQ(RedirectErrorMessage(302, "Found", "http://127.0.0.1:8/ner"),
            "302 Redirect Error: Found for url: http://127.0.0.1:8/ner");
  EXPECT_EQ(RedirectErrorMessage(399, "", ""), "399 Redirect Error:  for url: ");
}

TEST(AnswerBoundTest, NegativeSettingBoundsToNothing) {
  const struct {
    int64_t setting;
    int64_t want;
  } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {kMax, kMax}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(AnswerBound(c.setting), c.want);
  }
}

TEST(BytesToTakeTest, BodyStopsOneByteBeyondTheBound) {
  const struct {
    const char* name;
    int64_t held, chunk, bound, want;
  } cases[] = {
      {"chunk fits", 0, 10, 100, 10},
      {"chunk reaches the bound", 90, 10, 100, 10},
      {"chunk crosses the bound", 95, 10, 100, 6},
      {"body at the bound takes one more", 100, 10, 100, 1},
      {"empty chunk", 50, 0, 100, 0},
      {"zero bound", 0, 10, 0, 1},
      {"largest bound does not overflow", 0, 10, kMax, 10},
      {"largest bound, largest chunk", 0, kMax, kMax, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t take = BytesToTake(c.held, c.chunk, c.bound);
    EXPECT_EQ(take, c.want);
    EXPECT_EQ(IsTooLong(c.held + take, c.bound), c.held + c.chunk > c.bound);
  }
}

TEST(AnswerTooLongMessageTest, NamesTheBound) {
  EXPECT_EQ(AnswerTooLongMessage(0), "The service's answer is longer than 0 bytes");
  EXPECT_EQ(AnswerTooLongMessage(8388608), "The service's answer is longer than 8388608 bytes");
}

}  // namespace
}  // namespace zp::remote
