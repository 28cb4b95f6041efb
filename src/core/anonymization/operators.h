// The operators of the anonymizer engine: what a finding is replaced by. A
// table maps entity types (and the key "DEFAULT") to an operator; types
// without one get the placeholder "<ENTITY_TYPE>".
#ifndef ZP_CORE_ANONYMIZATION_OPERATORS_H_
#define ZP_CORE_ANONYMIZATION_OPERATORS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zp::anonymization {

inline constexpr std::string_view kDefaultOperatorKey = "DEFAULT";

enum class OperatorKind { kReplace, kRedact, kMask, kHash, kCustom };
enum class HashType { kSha256, kSha512 };

// Returns a replacement for `original`; may throw any exception, which the
// engine passes on unchanged.
using CustomFunction = std::function<std::u32string(std::u32string_view original)>;

struct Operator {
  OperatorKind kind = OperatorKind::kReplace;
  std::string name = "replace";
  // replace: the new value; none means the placeholder "<ENTITY_TYPE>".
  std::optional<std::u32string> new_value;
  // mask
  int64_t chars_to_mask = 0;
  char32_t masking_char = U'*';
  bool from_end = false;
  // hash: digest of the UTF-8 original followed by the UTF-8 salt
  HashType hash_type = HashType::kSha256;
  std::string salt;
  // custom
  CustomFunction custom;

  // Returns the replacement of `original`, a finding of `entity_type`.
  std::u32string Apply(std::u32string_view original, std::string_view entity_type) const;
};

using OperatorTable = std::unordered_map<std::string, Operator>;

// Returns the operator of `entity_type` in `table` (then "DEFAULT"), or null.
const Operator* FindOperator(const OperatorTable& table, std::string_view entity_type);

// Returns "<" + entity_type + ">".
std::u32string Placeholder(std::string_view entity_type);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_OPERATORS_H_
