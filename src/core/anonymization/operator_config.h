// Reads an operator configuration, an operator name with its parameters as a
// caller gives them, into an Operator: which names exist, which parameters
// each reads, their defaults and their checks live here.
#ifndef ZP_CORE_ANONYMIZATION_OPERATOR_CONFIG_H_
#define ZP_CORE_ANONYMIZATION_OPERATOR_CONFIG_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "anonymization/operators.h"

namespace zp::anonymization {

inline constexpr std::string_view kMaskingCharMessage =
    "The mask operator needs a `masking_char` of one character.";
inline constexpr std::string_view kHashTypeMessage =
    "The hash operator's `hash_type` must be 'sha256' or 'sha512'.";
inline constexpr std::string_view kCustomNotCallableMessage =
    "The custom operator needs a callable `lambda` parameter.";

// The parameters of one configuration. They are read on demand, so an
// operator reads only its own keys, in its own order; a value of the wrong
// kind fails with the reader's own error when it is read.
class OperatorParams {
 public:
  virtual ~OperatorParams() = default;

  // Returns whether `key` is given, with any value.
  virtual bool Has(std::string_view key) const = 0;
  // Returns whether `key` is given with a value other than none.
  virtual bool HasValue(std::string_view key) const = 0;
  // Returns the value of a given `key` as text, an integer, a truth value or
  // a name.
  virtual std::u32string Text(std::string_view key) const = 0;
  virtual int64_t Integer(std::string_view key) const = 0;
  virtual bool Flag(std::string_view key) const = 0;
  virtual std::string Name(std::string_view key) const = 0;
  // Returns the value of a given `key` as bytes (text as its UTF-8).
  virtual std::string Bytes(std::string_view key) const = 0;
  // Returns the function under `key`; an empty one when it is absent or
  // cannot be called.
  virtual CustomFunction Function(std::string_view key) const = 0;
};

// Returns the operator called `name` with its parameters read from `params`:
//   replace  new_value (text; none or absent: the placeholder)
//   redact   nothing
//   mask     chars_to_mask (0), masking_char (one code point, "*"),
//            from_end (false)
//   hash     hash_type ("sha256" or "sha512"), salt (bytes or text; none or
//            absent: empty)
//   custom   lambda (a function, required)
// Throws std::invalid_argument for an unknown name, a masking character that
// is not one code point, an unknown hash type or a custom operator without a
// function.
Operator MakeOperator(std::string_view name, const OperatorParams& params);

// Returns the message for an operator name that is not known.
std::string InvalidOperatorMessage(std::string_view name);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_OPERATOR_CONFIG_H_
