/*
 * Decides, without any I/O, how long a whole call may take, what its deadline does with sockets,
 * and which cached loop clients a call reuses, drops or closes where; callers act on the results.
 */
#include "remote/call_deadline.h"

#include <cmath>
#include <cstdio>

namespace zp::remote {

std::optional<double> CallBudget(std::optional<double> seconds) {
  // NaN and infinities fail isfinite, and zero or negative values mean no bound; exactly 1e9 is
  // still a budget.
  if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > kLongestBudget) {
    return std::nullopt;
  }
  return *seconds;
}

std::optional<double> CallBudget(std::optional<double> connect, std::optional<double> read) {
  const std::optional<double> c = CallBudget(connect);
  const std::optional<double> r = CallBudget(read);
  if (!c || !r) return std::nullopt;
  // The sum is checked again: 6e8 and 6e8 each pass, but 1.2e9 exceeds kLongestBudget, so the call
  // is unbounded.
  return CallBudget(*c + *r);
}

std::optional<double> TupleCallBudget(const std::vector<std::optional<double>>& phases) {
  if (phases.size() != 2) return std::nullopt;
  return CallBudget(phases[0], phases[1]);
}

std::string DeadlineMessage(double budget) {
  char seconds[32];
  // With %g, 30 prints as "30", 2.5 as "2.5" and 1e9 as "1e+09".
  std::snprintf(seconds, sizeof seconds, "%g", budget);
  return std::string("The service did not answer within the time-out of ") + seconds + " seconds.";
}

bool IsDeadlineTimeout(bool deadline_passed, bool client_timeout) {
  return deadline_passed && !client_timeout;
}

SocketAction DeadlineState::OnSocket() const {
  // done_ is tested first, so after Finish a socket is left alone even when the deadline had
  // passed.
  if (done_) return SocketAction::kLeave;
  return passed_ ? SocketAction::kShutNow : SocketAction::kHold;
}

bool DeadlineState::Expire() {
  if (done_) return false;
  passed_ = true;
  return true;
}

bool DeadlineState::Finish() {
  done_ = true;
  return passed_;
}

ClientChoice ChooseLoopClient(const std::vector<LoopClient>& held) {
  ClientChoice choice;
  for (size_t i = 0; i < held.size(); ++i) {
    const LoopClient& c = held[i];
    // A client of a closed loop is stale whatever its own state; only the first open client of the
    // running loop is reused, and any later one is neither reused nor stale.
    if (c.loop_closed || (c.of_running_loop && c.client_closed)) {
      choice.stale.push_back(i);
    } else if (c.of_running_loop && !choice.reuse) {
      choice.reuse = i;
    }
  }
  return choice;
}

CloseRoute CloseRouteFor(bool of_running_loop, bool loop_running) {
  return !of_running_loop && loop_running ? CloseRoute::kOnItsLoop : CloseRoute::kHere;
}

}  // namespace zp::remote
