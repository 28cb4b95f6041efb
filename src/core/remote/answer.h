// What both remote services answer with: a JSON document, read in order, and
// the ways an answer can fail to have the expected shape.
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

// The answer nests arrays and objects deeper than kMaxAnswerDepth (a value
// that holds itself does so too). Real answers have three levels.
class AnswerTooDeepError : public AnswerShapeError {
 public:
  AnswerTooDeepError() : AnswerShapeError("The service's answer is nested too deeply.") {}
};

// Deepest nesting of arrays and objects that an answer may have. Each level
// costs a frame wherever a document is walked, so the bound keeps the stack
// safe on any thread.
inline constexpr int kMaxAnswerDepth = 200;

// Default bound of an answer's body, in bytes; far above any real answer.
inline constexpr int64_t kDefaultMaxAnswerBytes = 8 * 1024 * 1024;

// An integer beyond 64 bits is held exactly, as a binary value of this subtype
// whose bytes are the integer's text: decimal, or hexadecimal after "0x" (both
// with an optional leading "-").
inline constexpr std::uint64_t kBigIntegerSubtype = 0xB16;

// Returns the JSON value that holds the integer written as `text`.
Json BigInteger(std::string_view text);

// Returns the text of a big integer made by BigInteger, or nothing for any
// other value.
std::optional<std::string_view> AsBigInteger(const Json& value);

// Returns the parsed `body` (UTF-8), or nothing when it is not strict JSON.
// Integers beyond 64 bits are kept as big integers. Throws AnswerTooDeepError
// when the body nests deeper than kMaxAnswerDepth.
std::optional<Json> ParseAnswer(std::string_view body);

// Returns `value` as an offset when it is a JSON integer that fits int64.
std::optional<int64_t> AsOffset(const Json& value);

// Returns whether [start, end) is a non-empty span that lies inside a text of
// `text_length` code points; without a length, only its own order is checked.
bool IsValidSpan(int64_t start, int64_t end, std::optional<int64_t> text_length);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_ANSWER_H_
