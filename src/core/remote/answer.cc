/*
 * Turns service bodies and visitor calls into Answer documents, and walks documents back out as
 * visitor calls. ParseAnswer feeds the JSON library's event parser into a SaxBuilder, which hands
 * each value to a Tree; AnswerBuilder drives the same Tree through its Impl, so both routes share
 * one depth bound and one rule for repeated keys. Integers beyond 64 bits are stored as binary
 * values of kBigIntegerSubtype that hold their text, and Visit turns those back into BigInteger
 * calls. AsOffset and IsValidSpan check the offsets a service reports.
 */
#include "remote/answer.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "remote/answer_json.h"

namespace zp::remote {
namespace {

// Accepts one optional leading minus, then one or more ASCII digits: "-123" passes, while "-", "",
// "2.5" and "1e30" do not, so only true integer literals are kept as text.
bool IsIntegerLiteral(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds a document from values in document order, with an explicit stack of
// open containers that stops at kMaxAnswerDepth.
class Tree {
 public:
  void Add(Json v) { Put(std::move(v)); }
  // Returns false, opening nothing, when kMaxAnswerDepth containers are open.
  bool Open(Json container) {
    // The check comes before Put, so a refused container is never attached to its parent.
    if (open_.size() >= static_cast<size_t>(kMaxAnswerDepth)) return false;
    open_.push_back(Put(std::move(container)));
    return true;
  }
  void Close() {
    if (!open_.empty()) open_.pop_back();
  }
  void SetKey(Json::string_t k) { key_ = std::move(k); }
  // The open pointers point into root_, so they are dropped before root_ is moved out; with
  // nothing added, a null value is returned.
  Json Take() {
    open_.clear();
    return std::exchange(root_, Json());
  }

 private:
  // Returns the slot the value went to.
  Json* Put(Json v) {
    // With nothing open the value becomes the root; a later top-level value would replace it.
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *open_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    // The key is the one from the latest SetKey; an absent key is appended at the end of the
    // ordered object.
    Json& slot = top[key_];  // a repeated key keeps its place and takes the last value
    slot = std::move(v);
    return &slot;
  }

  Json root_;
  std::vector<Json*> open_;  // only the innermost one grows, so the pointers stay valid
  Json::string_t key_;
};

// The parser's events, fed to a Tree. The parser itself does not recurse.
class SaxBuilder {
 public:
  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(Json::number_integer_t v) { return Add(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(v); }
  // For example the literal "18446744073709551616" (two to the 64th) passes IsIntegerLiteral and
  // is kept as its text, while "1.5" keeps the double.
  bool number_float(Json::number_float_t v, const Json::string_t& literal) {
    // An integer literal the 64-bit types cannot hold reaches us as a float.
    if (IsIntegerLiteral(literal)) return Add(BigIntegerJson(literal));
    return Add(v);
  }
  bool string(Json::string_t& v) { return Add(std::move(v)); }
  bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool key(Json::string_t& k) {
    tree_.SetKey(std::move(k));
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }
  // Returning false stops the parse, so sax_parse returns false and ParseAnswer yields nothing.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  bool too_deep() const { return too_deep_; }
  Json Take() { return tree_.Take(); }

 private:
  bool Add(Json v) {
    tree_.Add(std::move(v));
    return true;
  }
  bool Open(Json container) {
    // The refusal is recorded before false stops the parser, which lets ParseAnswer tell a depth
    // refusal from a syntax error.
    too_deep_ = !tree_.Open(std::move(container));
    return !too_deep_;
  }
  bool Close() {
    tree_.Close();
    return true;
  }

  Tree tree_;
  bool too_deep_ = false;
};

// Depth is bounded by kMaxAnswerDepth for every document an Answer holds.
void Visit(const Json& value, AnswerVisitor& visitor) {
  // Recurses once per nested container, so the depth of the walk equals the document's nesting.
  switch (value.type()) {
    case Json::value_t::null:
      return visitor.Null();
    case Json::value_t::boolean:
      return visitor.Bool(value.get<bool>());
    case Json::value_t::number_integer:
      return visitor.Integer(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return visitor.Unsigned(value.get<uint64_t>());
    case Json::value_t::number_float:
      return visitor.Float(value.get<double>());
    case Json::value_t::string:
      return visitor.String(value.get_ref<const std::string&>());
    case Json::value_t::binary:
      if (auto big = AsBigInteger(value)) return visitor.BigInteger(*big);
      return visitor.Null();  // no answer holds other binary values
    case Json::value_t::array:
      visitor.StartArray();
      for (const Json& item : value) Visit(item, visitor);
      return visitor.End();
    case Json::value_t::object:
      visitor.StartObject();
      for (const auto& [k, v] : value.items()) {
        visitor.Key(k);
        Visit(v, visitor);
      }
      return visitor.End();
    case Json::value_t::discarded:
      return visitor.Null();
  }
}

}  // namespace

Answer::Answer(std::unique_ptr<Document> document) : document_(std::move(document)) {}
Answer::~Answer() = default;
Answer::Answer(Answer&&) noexcept = default;
Answer& Answer::operator=(Answer&&) noexcept = default;

void VisitAnswer(const Answer& answer, AnswerVisitor& visitor) {
  Visit(answer.document().json, visitor);
}

// Adds nothing to Tree; it keeps Tree and the JSON type out of the public header.
class AnswerBuilder::Impl : public Tree {};

AnswerBuilder::AnswerBuilder() : impl_(std::make_unique<Impl>()) {}
AnswerBuilder::~AnswerBuilder() = default;

void AnswerBuilder::Null() { impl_->Add(nullptr); }
void AnswerBuilder::Bool(bool value) { impl_->Add(value); }
void AnswerBuilder::Integer(int64_t value) { impl_->Add(value); }
void AnswerBuilder::Unsigned(uint64_t value) { impl_->Add(value); }
void AnswerBuilder::Float(double value) { impl_->Add(value); }
void AnswerBuilder::BigInteger(std::string_view text) { impl_->Add(BigIntegerJson(text)); }
void AnswerBuilder::String(std::string_view utf8) { impl_->Add(Json::string_t(utf8)); }
void AnswerBuilder::StartArray() {
  // The visitor interface returns void, so a refusal can only be reported by throwing.
  if (!impl_->Open(Json::array())) throw AnswerTooDeepError();
}
void AnswerBuilder::StartObject() {
  if (!impl_->Open(Json::object())) throw AnswerTooDeepError();
}
void AnswerBuilder::Key(std::string_view utf8) { impl_->SetKey(Json::string_t(utf8)); }
// An End with nothing open does nothing, because Close ignores an empty stack.
void AnswerBuilder::End() { impl_->Close(); }

Answer AnswerBuilder::Finish() {
  // Take empties the tree, so the same builder can make the next answer.
  return Answer(std::make_unique<Answer::Document>(Answer::Document{impl_->Take()}));
}

Json BigIntegerJson(std::string_view text) {
  return Json::binary(Json::binary_t::container_type(text.begin(), text.end()), kBigIntegerSubtype);
}

std::optional<std::string_view> AsBigInteger(const Json& value) {
  if (!value.is_binary()) return std::nullopt;
  const Json::binary_t& b = value.get_binary();
  if (!b.has_subtype() || b.subtype() != kBigIntegerSubtype) return std::nullopt;
  // The view points into the bytes held by `value` and is valid only while that value lives
  // unchanged.
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

std::optional<Answer> ParseAnswer(std::string_view body) {
  SaxBuilder builder;
  // In strict mode, content after the single top-level value makes the parse fail.
  const bool ok = Json::sax_parse(body.begin(), body.end(), &builder,
                                  nlohmann::detail::input_format_t::json, /*strict=*/true);
  // Checked before `ok`, because a depth refusal also makes the parse report failure.
  if (builder.too_deep()) throw AnswerTooDeepError();
  if (!ok) return std::nullopt;
  return Answer(std::make_unique<Answer::Document>(Answer::Document{builder.Take()}));
}

const Json& AnswerObject(const Answer& answer) {
  const Json& json = answer.document().json;
  if (!json.is_object()) throw AnswerShapeError("The service's answer is not a JSON object.");
  return json;
}

std::optional<int64_t> AsOffset(const Json& value) {
  // A value above the int64 maximum, such as two to the 63rd, gives nothing; negative integers
  // arrive as number_integer, while floats and big integers give nothing.
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

bool IsValidSpan(int64_t start, int64_t end, std::optional<int64_t> text_length) {
  // An empty span is rejected, and end may equal text_length: with a length of 5, [0, 5) is valid,
  // while [5, 5) and [0, 6) are not.
  if (start < 0 || start >= end) return false;
  return !text_length || end <= *text_length;
}

}  // namespace zp::remote
