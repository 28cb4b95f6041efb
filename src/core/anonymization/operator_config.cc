/*
 * Turns an operator name and its parameters into an Operator. MakeOperator finds the name in a
 * fixed table, sets the kind, then hands the params to that kind's reader, which fills only its
 * own fields and throws std::invalid_argument on a bad value. Fields a reader leaves alone keep
 * the Operator's defaults.
 */
#include "anonymization/operator_config.h"

#include <stdexcept>

#include "text/code_points.h"

namespace zp::anonymization {
namespace {

void ReadReplace(const OperatorParams& p, Operator& op) {
  // None or absent leaves new_value empty, so Operator::Apply falls back to the placeholder.
  if (p.HasValue("new_value")) op.new_value = p.Text("new_value");
}

void ReadMask(const OperatorParams& p, Operator& op) {
  op.chars_to_mask = p.Has("chars_to_mask") ? p.Integer("chars_to_mask") : 0;
  if (p.Has("masking_char")) {
    const std::u32string c = p.Text("masking_char");
    if (c.size() != 1) throw std::invalid_argument(std::string(kMaskingCharMessage));
    op.masking_char = c[0];
  }
  // The flag is read only when the key is given, so an absent from_end stays false.
  op.from_end = p.Has("from_end") && p.Flag("from_end");
}

void ReadHash(const OperatorParams& p, Operator& op) {
  const std::string type = p.Has("hash_type") ? p.Name("hash_type") : "sha256";
  if (type == "sha256") {
    op.hash_type = HashType::kSha256;
  } else if (type == "sha512") {
    op.hash_type = HashType::kSha512;
  } else {
    throw std::invalid_argument(std::string(kHashTypeMessage));
  }
  if (p.HasValue("salt")) op.salt = p.Bytes("salt");
}

void ReadCustom(const OperatorParams& p, Operator& op) {
  op.custom = p.Function("lambda");
  // Function gives an empty function both for an absent lambda and for one that cannot be called,
  // so this single check turns both into one error.
  if (!op.custom) throw std::invalid_argument(std::string(kCustomNotCallableMessage));
}

}  // namespace

std::string InvalidOperatorMessage(std::string_view name) {
  return "Invalid operator class '" + text::ToValidUtf8(name) + "'.";
}

Operator MakeOperator(std::string_view name, const OperatorParams& params) {
  static constexpr struct {
    std::string_view name;
    OperatorKind kind;
    void (*read)(const OperatorParams&, Operator&);
  } kOperators[] = {
      {"replace", OperatorKind::kReplace, &ReadReplace}, {"redact", OperatorKind::kRedact, nullptr},
      {"mask", OperatorKind::kMask, &ReadMask},          {"hash", OperatorKind::kHash, &ReadHash},
      {"custom", OperatorKind::kCustom, &ReadCustom},
  };
  for (const auto& entry : kOperators) {
    if (entry.name != name) continue;
    Operator op;
    op.name = std::string(name);
    op.kind = entry.kind;
    // redact has no reader, so any parameters given with it are ignored.
    if (entry.read != nullptr) entry.read(params, op);
    return op;
  }
  throw std::invalid_argument(InvalidOperatorMessage(name));
}

}  // namespace zp::anonymization
