#include "remote/answer.h"

#include <limits>

namespace zp::remote {

std::optional<Json> ParseAnswer(std::string_view body) {
  Json parsed = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<int64_t> AsOffset(const Json& value) {
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

bool IsValidSpan(int64_t start, int64_t end, std::optional<int64_t> text_length) {
  if (start < 0 || start >= end) return false;
  return !text_length || end <= *text_length;
}

}  // namespace zp::remote
