// What the Prosa recognizer logs when a request to its service fails: which
// kind of failure an error of the HTTP client is, and the message for it. The
// message never carries the API key or the credentials of the address.
#ifndef ZP_CORE_REMOTE_PROSA_FAILURE_H_
#define ZP_CORE_REMOTE_PROSA_FAILURE_H_

#include <optional>
#include <string>
#include <string_view>

namespace zp::remote {

// The client error classes a failure may be an instance of. One error can be
// several at once (a connect timeout is a connection error and a timeout).
struct ProsaErrorClasses {
  bool http_error = false;         // an error status of the service
  bool connection_error = false;   // no connection, or one lost
  bool timeout = false;            // the read or any other timeout
  bool request_exception = false;  // the base of all the client's errors
};

enum class ProsaFailure { kStatus, kConnection, kTimeout, kUnexpected };

// Returns the kind of failure, checked in the order above, or nothing for an
// error that is none of the client's: that one is not a failure to log.
std::optional<ProsaFailure> ClassifyProsaError(const ProsaErrorClasses& classes);

// What a failure message may name. `url` and `api_key` are the recognizer's
// own; `error_text` is the client's text of the error.
struct ProsaFailureDetails {
  std::string_view url;
  std::string_view api_key;                // empty when the key is not text
  std::optional<std::string_view> status;  // the status code of an error status, when known
  std::string_view error_text;
};

// What of an error the message for a failure of its kind names: the status
// code of an error status, or the client's text of an unexpected error.
struct ProsaFailureReads {
  bool status = false;
  bool error_text = false;
};

// Returns what the message for a failure of `kind` names.
ProsaFailureReads ProsaFailureReadsOf(ProsaFailure kind);

// Returns the message logged for a failure of `kind`.
std::string ProsaFailureMessage(ProsaFailure kind, const ProsaFailureDetails& details);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_PROSA_FAILURE_H_
