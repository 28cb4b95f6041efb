// The JSON value behind an Answer, for the remote core's own sources: no
// public header includes this one, so the JSON library stays out of every
// other unit.
#ifndef ZP_CORE_REMOTE_ANSWER_JSON_H_
#define ZP_CORE_REMOTE_ANSWER_JSON_H_

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "remote/answer.h"

namespace zp::remote {

// Members keep the service's order, as a Python dict would.
using Json = nlohmann::ordered_json;

struct Answer::Document {
  Json json;
};

// An integer beyond 64 bits is held exactly, as a binary value of this subtype
// whose bytes are the integer's text.
inline constexpr std::uint64_t kBigIntegerSubtype = 0xB16;

// Returns the JSON value that holds the integer written as `text`.
Json BigIntegerJson(std::string_view text);

// Returns the text of a big integer made by BigIntegerJson, or nothing for any
// other value.
std::optional<std::string_view> AsBigInteger(const Json& value);

// Returns `value` as an offset when it is a JSON integer that fits int64.
std::optional<int64_t> AsOffset(const Json& value);

// Returns the JSON object of `answer`. Throws AnswerShapeError when the answer
// is not an object.
const Json& AnswerObject(const Answer& answer);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_ANSWER_JSON_H_
