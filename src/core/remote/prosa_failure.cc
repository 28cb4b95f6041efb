#include "remote/prosa_failure.h"

#include <vector>

#include "text/redaction.h"

namespace zp::remote {
namespace {

// `outside` is text the system does not write itself (the address, the
// client's error text). The fixed words and the status number of a message are
// never passed here, so a short key cannot cut into them.
std::string Outside(const ProsaFailureDetails& details, std::string_view outside) {
  std::vector<std::string> secrets = text::AddressSecrets(details.url);
  if (!details.api_key.empty()) secrets.emplace_back(details.api_key);
  return text::Redact(outside, secrets);
}

}  // namespace

std::optional<ProsaFailure> ClassifyProsaError(const ProsaErrorClasses& classes) {
  if (classes.http_error) return ProsaFailure::kStatus;
  if (classes.connection_error) return ProsaFailure::kConnection;
  if (classes.timeout) return ProsaFailure::kTimeout;
  if (classes.request_exception) return ProsaFailure::kUnexpected;
  return std::nullopt;
}

ProsaFailureReads ProsaFailureReadsOf(ProsaFailure kind) {
  return {kind == ProsaFailure::kStatus, kind == ProsaFailure::kUnexpected};
}

std::string ProsaFailureMessage(ProsaFailure kind, const ProsaFailureDetails& details) {
  const std::string address = Outside(details, text::AddressForLog(details.url));
  switch (kind) {
    case ProsaFailure::kStatus:
      return "Prosa API returned " + std::string(details.status.value_or("unknown"));
    case ProsaFailure::kConnection:
      return "Failed to connect to Prosa API at " + address;
    case ProsaFailure::kTimeout:
      return "Request to Prosa API at " + address + " timed out";
    case ProsaFailure::kUnexpected:
      return "Failed to connect to Prosa API at " + address +
             " due to unexpected error: " + Outside(details, details.error_text);
  }
  return {};
}

}  // namespace zp::remote
