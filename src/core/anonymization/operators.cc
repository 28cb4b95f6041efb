/*
 * Decides what a finding becomes. Operator::Apply dispatches on the kind, FindOperator picks the
 * operator of a type or the DEFAULT one, and Placeholder builds the "<TYPE>" text that replace
 * uses when it has no new value.
 */
#include "anonymization/operators.h"

#include <algorithm>

#include "crypto/digest.h"
#include "text/code_points.h"

namespace zp::anonymization {

std::u32string Placeholder(std::string_view entity_type) {
  // Entity types are ASCII names nearly always; one is made per finding.
  if (std::all_of(entity_type.begin(), entity_type.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // ASCII bytes are already code points, so they are copied straight into a string framed by '<'
    // and '>'.
    std::u32string out(entity_type.size() + 2, U'<');
    std::copy(entity_type.begin(), entity_type.end(), out.begin() + 1);
    out.back() = U'>';
    return out;
  }
  std::u32string out;
  out.push_back(U'<');
  // The type comes back to the caller in the text: exactly as given.
  out += text::FromUtf8(entity_type, text::EncodedSurrogate::kKeep);
  out.push_back(U'>');
  return out;
}

const Operator* FindOperator(const OperatorTable& table, std::string_view entity_type) {
  // An exact entity type wins over the DEFAULT entry; when neither is present the result is null.
  if (auto it = table.find(std::string(entity_type)); it != table.end()) return &it->second;
  if (auto it = table.find(std::string(kDefaultOperatorKey)); it != table.end()) {
    return &it->second;
  }
  return nullptr;
}

std::u32string Operator::Apply(std::u32string_view original, std::string_view entity_type) const {
  switch (kind) {
    case OperatorKind::kReplace:
      return new_value ? *new_value : Placeholder(entity_type);
    case OperatorKind::kRedact:
      return std::u32string();
    case OperatorKind::kMask: {
      std::u32string out(original);
      // The count is clamped to [0, length]: "12345" with chars_to_mask 3 and from_end becomes
      // "12***", and a negative count masks nothing.
      const size_t n = static_cast<size_t>(std::clamp<int64_t>(chars_to_mask, 0, out.size()));
      if (from_end) {
        std::fill(out.end() - n, out.end(), masking_char);
      } else {
        std::fill(out.begin(), out.begin() + n, masking_char);
      }
      return out;
    }
    case OperatorKind::kHash: {
      const std::string data = text::ToUtf8(original) + salt;
      const std::string hex = hash_type == HashType::kSha256
                                  ? crypto::DigestHex(crypto::Sha256(data))
                                  : crypto::DigestHex(crypto::Sha512(data));
      // The hex digest is ASCII, so it comes back as one code point per hex digit.
      return text::FromUtf8(hex);
    }
    case OperatorKind::kCustom:
      return custom(original);
  }
  // Reached only for a kind value outside the enum.
  return std::u32string();
}

}  // namespace zp::anonymization
