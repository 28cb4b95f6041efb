// What both remote services answer with: a JSON document, read in order, and
// the two ways an answer can fail to have the expected shape.
#ifndef ZP_CORE_REMOTE_ANSWER_H_
#define ZP_CORE_REMOTE_ANSWER_H_

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zp::remote {

// Members keep the service's order, as a Python dict would.
using Json = nlohmann::ordered_json;

// The answer, or one of its parts, is not of the JSON type it must be.
class AnswerShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object of the answer lacks a member that must be read.
class MissingMemberError : public std::runtime_error {
 public:
  explicit MissingMemberError(std::string key)
      : std::runtime_error("missing member " + key), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// Returns the parsed `body` (UTF-8), or nothing when it is not strict JSON.
std::optional<Json> ParseAnswer(std::string_view body);

// Returns `value` as an offset when it is a JSON integer that fits int64.
std::optional<int64_t> AsOffset(const Json& value);

// Returns whether [start, end) is a non-empty span that lies inside a text of
// `text_length` code points; without a length, only its own order is checked.
bool IsValidSpan(int64_t start, int64_t end, std::optional<int64_t> text_length);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_ANSWER_H_
