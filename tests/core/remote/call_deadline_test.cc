/*
 * Tests the deadline rules of remote calls through small helpers: a state machine deciding what
 * happens to sockets handed over before or after the budget runs out or the call finishes, the
 * folding of one timeout or a connect/read pair into one call budget, the time-out message, which
 * side claims a timeout, and which per-loop client is reused, dropped or closed where. Every test
 * is a table of rows, and SCOPED_TRACE names the row that fails.
 */
#include "remote/call_deadline.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zp::remote {
namespace {

// kInf and kNan feed CallBudget rows that must be refused like any other unusable number.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Runs `events` on a fresh deadline: s a socket handed over, e the budget
// running out, f the call finishing. Writes what each one gave: h hold, n shut
// now, l leave; x shut the held ones, - not; p passed, o in time.
std::string RunDeadline(std::string_view events) {
  // A fresh DeadlineState per call keeps each case's events from leaking into the next case.
  DeadlineState state;
  std::string out;
  for (char event : events) {
    if (event == 's') {
      const SocketAction action = state.OnSocket();
      // Any SocketAction other than kHold and kShutNow is written as 'l'.
      out += action == SocketAction::kHold ? 'h' : action == SocketAction::kShutNow ? 'n' : 'l';
    } else if (event == 'e') {
      out += state.Expire() ? 'x' : '-';
    } else {
      // Any character other than 's' and 'e' counts as a finish, so a mistyped event letter
      // silently becomes 'f'.
      out += state.Finish() ? 'p' : 'o';
    }
  }
  return out;
}

// Traced rows: "esf" gives x even with no socket held, then the later socket is shut at once (n)
// and the finish reports passed (p); in "sfe" the finish comes first (o) and the late expiry
// reports nothing shut (-); "seff" shows the passed result sticks on a second finish.
TEST(DeadlineStateTest, SocketsAreCutOnlyWhileTheCallRuns) {
  const struct {
    const char* name;
    const char* events;
    const char* want;
  } cases[] = {
      {"in time", "ssf", "hho"},
      {"runs out while reading", "sef", "hxp"},
      {"a socket after the budget ran out is cut at once", "esf", "xnp"},
      {"a late timer touches nothing", "sfe", "ho-"},
      {"a socket after the finish is left", "fs", "ol"},
      {"finishing again tells the same", "seff", "hxpp"},
      {"in time, finished twice", "ff", "oo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunDeadline(c.events), c.want);
  }
}

// Only a finite positive number up to kLongestBudget passes through unchanged; zero, negatives,
// NaN, infinity and anything above kLongestBudget give no budget.
TEST(CallBudgetTest, OneNumberBoundsTheWholeCall) {
  const struct {
    const char* name;
    std::optional<double> seconds;
    std::optional<double> want;
  } cases[] = {
      {"seconds", 2.5, 2.5},
      {"none", std::nullopt, std::nullopt},
      {"zero is the client's to refuse", 0.0, std::nullopt},
      {"negative", -1.0, std::nullopt},
      {"not a number", kNan, std::nullopt},
      {"infinite", kInf, std::nullopt},
      {"longest", kLongestBudget, kLongestBudget},
      {"beyond the longest", kLongestBudget * 2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CallBudget(c.seconds), c.want);
  }
}

// The budget is the sum of both phases, e.g. 1.0 + 2.5 = 3.5; a missing or unusable phase gives
// none, and so does a sum past kLongestBudget even when each phase alone is allowed.
TEST(CallBudgetTest, APairBoundsBothPhasesInTurn) {
  const struct {
    const char* name;
    std::optional<double> connect, read, want;
  } cases[] = {
      {"both", 1.0, 2.5, 3.5},
      {"no connect bound", std::nullopt, 2.0, std::nullopt},
      {"no read bound", 1.0, std::nullopt, std::nullopt},
      {"an unusable phase", -1.0, 2.0, std::nullopt},
      {"the sum beyond the longest", kLongestBudget, kLongestBudget, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CallBudget(c.connect, c.read), c.want);
  }
}

// A single element gives no budget even though the same 2.0 passed alone to CallBudget would be
// accepted; only exactly two elements are read as connect and read.
TEST(CallBudgetTest, OnlyATupleOfTwoIsAPair) {
  const struct {
    const char* name;
    std::vector<std::optional<double>> phases;
    std::optional<double> want;
  } cases[] = {
      {"a pair", {1.0, 2.5}, 3.5},
      {"a pair with an unbounded phase", {1.0, std::nullopt}, std::nullopt},
      {"empty", {}, std::nullopt},
      {"one", {2.0}, std::nullopt},
      {"three", {1.0, 1.0, 1.0}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TupleCallBudget(c.phases), c.want);
  }
}

// The number prints without a trailing fraction when whole: 100 gives "100", not "100.0".
TEST(DeadlineTest, MessageNamesTheBudgetOnly) {
  EXPECT_EQ(DeadlineMessage(1.5), "The service did not answer within the time-out of 1.5 seconds.");
  EXPECT_EQ(DeadlineMessage(100), "The service did not answer within the time-out of 100 seconds.");
}

// Only the first row, deadline passed and no timeout from the client itself, counts as a deadline
// timeout.
TEST(DeadlineTest, TheClientsOwnTimeoutWins) {
  const struct {
    bool passed, client_timeout, want;
  } cases[] = {
      {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.passed << c.client_timeout);
    EXPECT_EQ(IsDeadlineTimeout(c.passed, c.client_timeout), c.want);
  }
}

// As the constants show, LoopClient's positions read as running loop, loop closed, client closed;
// the running loop's open client is reused, clients of closed loops and a closed client of the
// running loop are listed as stale, and another live loop's open client is neither.
TEST(ChooseLoopClientTest, EachLiveLoopKeepsItsClient) {
  constexpr LoopClient kRunning{true, false, false};
  constexpr LoopClient kOtherLive{false, false, false};
  constexpr LoopClient kOtherClosedLoop{false, true, true};
  constexpr LoopClient kClosedLoopOpenClient{false, true, false};
  constexpr LoopClient kRunningClosedClient{true, false, true};
  const struct {
    const char* name;
    std::vector<LoopClient> held;
    std::optional<size_t> reuse;
    std::vector<size_t> stale;
  } cases[] = {
      {"none held", {}, std::nullopt, {}},
      {"the running loop's", {kRunning}, 0, {}},
      {"another live loop's stays, a new one is made", {kOtherLive}, std::nullopt, {}},
      {"among others", {kOtherLive, kRunning}, 1, {}},
      {"closed loops' are dropped", {kOtherClosedLoop, kRunning, kClosedLoopOpenClient}, 1, {0, 2}},
      {"a closed client of the running loop is replaced",
       {kRunningClosedClient, kOtherLive},
       std::nullopt,
       {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ClientChoice got = ChooseLoopClient(c.held);
    EXPECT_EQ(got.reuse, c.reuse);
    EXPECT_EQ(got.stale, c.stale);
  }
}

// Of the three argument pairs shown, only (false, true) sends the close to the client's own loop.
TEST(CloseRouteTest, ALoopRunningElsewhereClosesItsOwnClient) {
  EXPECT_EQ(CloseRouteFor(true, true), CloseRoute::kHere);
  EXPECT_EQ(CloseRouteFor(false, true), CloseRoute::kOnItsLoop);
  EXPECT_EQ(CloseRouteFor(false, false), CloseRoute::kHere);
}

}  // namespace
}  // namespace zp::remote
