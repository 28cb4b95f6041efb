// The JSON bodies posted to the two services. They are written as Python's
// json module writes them (ASCII only, ", " and ": " separators), so a lone
// surrogate in a Python text travels as the same escape.
#ifndef ZP_CORE_REMOTE_REQUEST_BODY_H_
#define ZP_CORE_REMOTE_REQUEST_BODY_H_

#include <string>
#include <string_view>

namespace zp::remote {

// Returns `text` as a JSON string literal, quotes included.
std::string JsonString(std::u32string_view text);

// Returns {"text": text}.
std::string NerRequestBody(std::u32string_view text);

// Returns {"version": "v2", "text": text}.
std::string ProsaRequestBody(std::u32string_view text);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_REQUEST_BODY_H_
