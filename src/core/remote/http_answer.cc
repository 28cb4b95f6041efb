#include "remote/http_answer.h"

#include <algorithm>

namespace zp::remote {

bool IsRedirect(int status) { return 300 <= status && status < 400; }

std::string RedirectErrorMessage(int status, std::string_view reason, std::string_view url) {
  std::string message = std::to_string(status);
  message += " Redirect Error: ";
  message += reason;
  message += " for url: ";
  message += url;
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

}  // namespace zp::remote
