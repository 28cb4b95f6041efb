/*
 * Tests MakeOperator, which builds an Operator from an operator name and a parameter source, by
 * feeding it FakeParams, a map of typed values that throws std::runtime_error when a key is read
 * as the wrong kind. One table checks each valid configuration's kind, name and Apply output for
 * an entity of type "PERSON". A second checks the std::invalid_argument message for each bad
 * configuration, and a third checks which keys each operator converts at all. Every row runs under
 * SCOPED_TRACE, so a failure names its row.
 */
#include "anonymization/operator_config.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <variant>

namespace zp::anonymization {
namespace {

// None marks a key that is present but holds no value: Has reports true and HasValue false, which
// is how a None new_value still yields the "<PERSON>" placeholder.
struct None {};
// A separate byte-string kind, so a salt given as bytes is stored apart from one given as text.
struct Bytes {
  std::string value;
};
using Value = std::variant<None, std::u32string, int64_t, bool, std::string, Bytes, CustomFunction>;

// Parameters as a caller gives them; reading a value as the wrong kind fails
// as a binding's conversion would.
class FakeParams : public OperatorParams {
 public:
  explicit FakeParams(std::map<std::string, Value> values) : values_(std::move(values)) {}

  bool Has(std::string_view key) const override { return values_.contains(std::string(key)); }
  bool HasValue(std::string_view key) const override {
    return Has(key) && !std::holds_alternative<None>(At(key));
  }
  std::u32string Text(std::string_view key) const override { return Get<std::u32string>(key); }
  int64_t Integer(std::string_view key) const override { return Get<int64_t>(key); }
  bool Flag(std::string_view key) const override { return Get<bool>(key); }
  std::string Name(std::string_view key) const override { return Get<std::string>(key); }
  // Text is accepted too, with each code point narrowed to one char, so the salt "bc" becomes the
  // bytes "bc"; wider code points would not survive this narrowing.
  std::string Bytes(std::string_view key) const override {
    if (const auto* text = std::get_if<std::u32string>(&At(key))) {
      return std::string(text->begin(), text->end());  // ASCII in these cases
    }
    return Get<struct Bytes>(key).value;
  }
  // An absent key or a value of another kind gives an empty CustomFunction instead of an
  // exception, so MakeOperator itself must refuse it with kCustomNotCallableMessage, as both
  // custom rows of RefusesBadConfigurations expect.
  CustomFunction Function(std::string_view key) const override {
    if (!Has(key)) return {};
    const auto* f = std::get_if<CustomFunction>(&At(key));
    return f ? *f : CustomFunction();
  }

 private:
  // map::at throws std::out_of_range for a missing key, so callers that may lack a key check Has
  // first, as Function does.
  const Value& At(std::string_view key) const { return values_.at(std::string(key)); }
  template <typename T>
  const T& Get(std::string_view key) const {
    if (const auto* v = std::get_if<T>(&At(key))) return *v;
    // This runtime_error is the reader's error that ReadsOnlyItsOwnKeys catches.
    throw std::runtime_error("wrong kind");
  }
  std::map<std::string, Value> values_;
};

// Shifts only ASCII a to z down by 32 to capitals and leaves every other code point alone, so
// "budi" becomes "BUDI".
std::u32string Upper(std::u32string_view s) {
  std::u32string out(s);
  for (auto& c : out) c = (c >= U'a' && c <= U'z') ? c - 32 : c;
  return out;
}

TEST(MakeOperatorTest, ReadsEachOperatorsParameters) {
  const struct {
    const char* name;
    const char* op;
    std::map<std::string, Value> params;
    OperatorKind kind;
    // Each row expects Apply(original, "PERSON") to give entity_type_out.
    std::u32string original, entity_type_out;  // Apply(original, "PERSON")
  } cases[] = {
      {"replace_placeholder", "replace", {}, OperatorKind::kReplace, U"Budi", U"<PERSON>"},
      {"replace_none_is_placeholder",
       "replace",
       {{"new_value", None{}}},
       OperatorKind::kReplace,
       U"Budi",
       U"<PERSON>"},
      {"replace_value",
       "replace",
       {{"new_value", std::u32string(U"X")}},
       OperatorKind::kReplace,
       U"Budi",
       U"X"},
      {"replace_empty_value",
       "replace",
       {{"new_value", std::u32string()}},
       OperatorKind::kReplace,
       U"Budi",
       U""},
      {"redact_reads_nothing",
       "redact",
       {{"new_value", int64_t{3}}},
       OperatorKind::kRedact,
       U"Budi",
       U""},
      {"mask_defaults_mask_nothing", "mask", {}, OperatorKind::kMask, U"Budi", U"Budi"},
      {"mask_from_start",
       "mask",
       {{"chars_to_mask", int64_t{2}}, {"masking_char", std::u32string(U"#")}},
       OperatorKind::kMask,
       U"Budi",
       U"##di"},
      {"mask_from_end_default_char",
       "mask",
       {{"chars_to_mask", int64_t{3}}, {"from_end", true}},
       OperatorKind::kMask,
       U"Budi",
       U"B***"},
      {"mask_from_end_false",
       "mask",
       {{"chars_to_mask", int64_t{1}}, {"from_end", false}},
       OperatorKind::kMask,
       U"Budi",
       U"*udi"},
      {"mask_more_than_text",
       "mask",
       {{"chars_to_mask", int64_t{10}}, {"masking_char", std::u32string(U"\u00e9")}},
       OperatorKind::kMask,
       U"ab",
       U"\u00e9\u00e9"},
      {"hash_default_sha256",
       "hash",
       {},
       OperatorKind::kHash,
       U"abc",
       U"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"hash_salt_none_is_empty",
       "hash",
       {{"hash_type", std::string("sha256")}, {"salt", None{}}},
       OperatorKind::kHash,
       U"abc",
       U"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"hash_salt_appended",
       "hash",
       {{"salt", Bytes{"c"}}},
       OperatorKind::kHash,
       U"ab",
       U"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"hash_text_salt",
       "hash",
       {{"salt", std::u32string(U"bc")}},
       OperatorKind::kHash,
       U"a",
       U"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"hash_sha512",
       "hash",
       {{"hash_type", std::string("sha512")}},
       OperatorKind::kHash,
       U"abc",
       U"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23"
       U"a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {"custom_function",
       "custom",
       {{"lambda", CustomFunction(&Upper)}},
       OperatorKind::kCustom,
       U"budi",
       U"BUDI"},
  };
  // Worked rows: masking 10 chars of "ab" masks just its two chars with the one-code-point 'é'.
  // The salted rows expect the same digest as unsalted "abc", because the salt is appended to the
  // text: "ab"+"c" and "a"+"bc". Redact ignores a new_value of the wrong kind and gives an empty
  // string.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Operator op = MakeOperator(c.op, FakeParams(c.params));
    EXPECT_EQ(op.kind, c.kind);
    EXPECT_EQ(op.name, c.op);
    EXPECT_EQ(op.Apply(c.original, "PERSON"), c.entity_type_out);
  }
}

// Operator names match exactly, so "Replace" and "" are refused. A masking char must be exactly
// one code point, and hash_type must be one of the lowercase names that are accepted.
TEST(MakeOperatorTest, RefusesBadConfigurations) {
  const struct {
    const char* name;
    const char* op;
    std::map<std::string, Value> params;
    std::string message;
  } cases[] = {
      {"unknown_name", "shuffle", {}, "Invalid operator class 'shuffle'."},
      {"names_are_case_sensitive", "Replace", {}, "Invalid operator class 'Replace'."},
      {"empty_name", "", {}, "Invalid operator class ''."},
      {"masking_char_two",
       "mask",
       {{"masking_char", std::u32string(U"ab")}},
       std::string(kMaskingCharMessage)},
      {"masking_char_empty",
       "mask",
       {{"masking_char", std::u32string()}},
       std::string(kMaskingCharMessage)},
      {"hash_type_unknown",
       "hash",
       {{"hash_type", std::string("md5")}},
       std::string(kHashTypeMessage)},
      {"hash_type_upper",
       "hash",
       {{"hash_type", std::string("SHA256")}},
       std::string(kHashTypeMessage)},
      {"custom_without_lambda", "custom", {}, std::string(kCustomNotCallableMessage)},
      {"custom_lambda_not_callable",
       "custom",
       {{"lambda", std::u32string(U"x")}},
       std::string(kCustomNotCallableMessage)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      MakeOperator(c.op, FakeParams(c.params));
      // Reached only if MakeOperator returns normally; the loop then goes on to the next row. An
      // exception of any type other than invalid_argument escapes the catch and fails the whole
      // test.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// A value of the wrong kind fails when its operator reads it, with the
// reader's error; keys the operator does not read are never converted.
TEST(MakeOperatorTest, ReadsOnlyItsOwnKeys) {
  // fails is true when building the operator throws the reader's runtime_error. A None hash_type
  // fails because Name finds no string, whereas a None new_value for replace falls back to the
  // placeholder.
  const struct {
    const char* name;
    const char* op;
    std::map<std::string, Value> params;
    bool fails;
  } cases[] = {
      {"mask_reads_chars_to_mask", "mask", {{"chars_to_mask", std::u32string(U"2")}}, true},
      {"mask_ignores_new_value", "mask", {{"new_value", int64_t{1}}}, false},
      {"replace_reads_new_value", "replace", {{"new_value", int64_t{1}}}, true},
      {"replace_ignores_hash_type", "replace", {{"hash_type", int64_t{1}}}, false},
      {"hash_reads_hash_type", "hash", {{"hash_type", None{}}}, true},
      {"hash_ignores_masking_char", "hash", {{"masking_char", int64_t{1}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool failed = false;
    try {
      // The Operator is discarded; only whether building it converts, and so throws on, the
      // mismatched key matters.
      MakeOperator(c.op, FakeParams(c.params));
    } catch (const std::runtime_error&) {
      failed = true;
    }
    EXPECT_EQ(failed, c.fails);
  }
}

}  // namespace
}  // namespace zp::anonymization
