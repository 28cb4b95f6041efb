// How long a whole call to a remote service may take, and which HTTP clients
// of an asynchronous recognizer, one per event loop, a call keeps, drops or
// closes where. The clients bound each read, not the request, so a peer that
// drips its answer would hold a call for as long as it drips: the recognizers
// put one deadline over the whole call.
#ifndef ZP_CORE_REMOTE_CALL_DEADLINE_H_
#define ZP_CORE_REMOTE_CALL_DEADLINE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zp::remote {

// Budgets longer than this are no bound anyone waits for (and more than a
// timer can wait): such a call is unbounded, as one without a time-out.
inline constexpr double kLongestBudget = 1e9;

// Returns the seconds a whole call may take when the client's time-out is
// one number, or nothing when the call has no bound: no time-out, or one that
// is not positive, not finite or beyond kLongestBudget (the client refuses
// the values it cannot use itself).
std::optional<double> CallBudget(std::optional<double> seconds);

// Returns the budget of a call whose time-out is a (connect, read) pair: the
// two phases one after the other, or nothing when either has no bound.
std::optional<double> CallBudget(std::optional<double> connect, std::optional<double> read);

// Returns the budget of a call whose time-out is a tuple of `phases`: a
// (connect, read) pair as above; a tuple of any other length is none the
// client takes, and bounds nothing here.
std::optional<double> TupleCallBudget(const std::vector<std::optional<double>>& phases);

// Returns the message of the time-out error of a call that outlived `budget`.
std::string DeadlineMessage(double budget);

// Returns whether the error a call ended with is reported as its time-out:
// when the deadline passed, whatever the client raised once its connection
// was cut is the time-out, unless the client already reports one of its own.
bool IsDeadlineTimeout(bool deadline_passed, bool client_timeout);

// What the deadline of a blocking call does with a socket its connection
// hands over.
enum class SocketAction {
  kHold,     // keep it, to be shut down if the budget runs out
  kShutNow,  // the budget ran out already: cut it at once
  kLeave,    // the call is finished: the socket is no longer the call's
};

// The state of one blocking call's deadline: its timer may run out while the
// call's connections hand over their sockets, until the call finishes. After
// Finish no socket is touched, so one closed by the call is never shut down
// (its descriptor may be another's by then). Not synchronised: the caller
// holds a lock around each step.
class DeadlineState {
 public:
  // A connection handed over its socket: returns what becomes of it.
  SocketAction OnSocket() const;

  // The budget ran out. Returns whether the held sockets are to be shut down:
  // not once the call finished.
  bool Expire();

  // The call finished (again, perhaps). Returns whether the deadline passed
  // before it did.
  bool Finish();

 private:
  bool passed_ = false;
  bool done_ = false;
};

// One cached client of an asynchronous recognizer, as seen by a call.
struct LoopClient {
  bool of_running_loop = false;  // made in the loop that runs the call
  bool loop_closed = false;      // its loop is closed
  bool client_closed = false;    // closed already (with its loop, or by hand)
};

// What a call does with the cached clients: which one it uses, and which ones
// it takes out of the cache to close (indexes into the held list).
struct ClientChoice {
  std::optional<size_t> reuse;  // nothing: make a client for the running loop
  std::vector<size_t> stale;
};

// Returns the choice for `held`: the running loop's client while it is open;
// clients of closed loops, and a closed one of the running loop, are stale.
// Clients of other live loops stay: their calls may still be running.
ClientChoice ChooseLoopClient(const std::vector<LoopClient>& held);

// Where a client is closed: in the loop that awaits the closing, or handed to
// its own loop when that one runs in another thread (a loop's connections
// are not to be touched from another thread while it runs).
enum class CloseRoute { kHere, kOnItsLoop };

// Returns the route for a client whose loop is the running one or not, and
// runs or not.
CloseRoute CloseRouteFor(bool of_running_loop, bool loop_running);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_CALL_DEADLINE_H_
