#include "remote/http_answer.h"

#include <algorithm>

#include "text/redaction.h"

namespace zp::remote {
namespace {

std::string_view HttpxKind(int status) {
  switch (status / 100) {
    case 1:
      return "Informational response";
    case 3:
      return "Redirect response";
    case 4:
      return "Client error";
    case 5:
      return "Server error";
    default:
      return "Invalid status code";
  }
}

}  // namespace

bool IsRedirect(int status) { return 300 <= status && status < 400; }

std::string RedirectErrorMessage(int status, std::string_view reason, std::string_view url) {
  std::string message = std::to_string(status);
  message += " Redirect Error: ";
  message += reason;
  message += " for url: ";
  message += url;
  return message;
}

bool IsStatusError(HttpClient client, int status) {
  if (client == HttpClient::kHttpx) return status < 200 || status >= 300;
  return IsRedirect(status) || (400 <= status && status < 600);
}

std::string StatusErrorMessage(HttpClient client, int status, std::string_view phrase,
                               std::string_view url, const std::vector<std::string>& secrets) {
  // Only the address comes from outside: the fixed words and the status are
  // not redacted, so a short key cannot cut into them.
  std::vector<std::string> hidden = text::AddressSecrets(url);
  hidden.insert(hidden.end(), secrets.begin(), secrets.end());
  const std::string address = text::Redact(text::AddressForLog(url), hidden);
  const std::string code = std::to_string(status);
  std::string message;
  if (client == HttpClient::kRequests) {
    if (IsRedirect(status)) return RedirectErrorMessage(status, phrase, address);
    message.append(code).append(" ").append(status < 500 ? "Client" : "Server").append(" Error: ");
    message.append(phrase).append(" for url: ").append(address);
    return message;
  }
  message.append(HttpxKind(status)).append(" '").append(code).append(" ").append(phrase);
  message.append("' for url '").append(address).append("'\nFor more information check: ");
  message.append("https://developer.mozilla.org/en-US/docs/Web/HTTP/Status/").append(code);
  return message;
}

int64_t AnswerBound(int64_t max_answer_bytes) { return std::max<int64_t>(max_answer_bytes, 0); }

int64_t BytesToTake(int64_t held, int64_t chunk, int64_t bound) {
  // bound + 1 itself would overflow for the largest bound.
  const int64_t room = bound - held;
  return room < chunk ? room + 1 : chunk;
}

std::string AnswerTooLongMessage(int64_t bound) {
  return "The service's answer is longer than " + std::to_string(bound) + " bytes";
}

bool BoundedBody::Add(std::string_view chunk) {
  const int64_t take =
      BytesToTake(static_cast<int64_t>(bytes_.size()), static_cast<int64_t>(chunk.size()), bound_);
  bytes_.append(chunk.substr(0, static_cast<size_t>(take)));
  return !too_long();
}

std::string_view BoundedBody::kept() const {
  return std::string_view(bytes_).substr(0, static_cast<size_t>(bound_));
}

}  // namespace zp::remote
