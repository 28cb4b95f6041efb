#include "remote/answer.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace zp::remote {
namespace {

bool IsIntegerLiteral(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds the document from the parser's events with an explicit stack of open
// containers, and stops at kMaxAnswerDepth. The parser itself does not recurse.
class Builder {
 public:
  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(Json::number_integer_t v) { return Add(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& literal) {
    // An integer literal the 64-bit types cannot hold reaches us as a float.
    if (IsIntegerLiteral(literal)) return Add(BigInteger(literal));
    return Add(v);
  }
  bool string(Json::string_t& v) { return Add(std::move(v)); }
  bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool key(Json::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  bool too_deep() const { return too_deep_; }
  Json& root() { return root_; }

 private:
  // Returns the slot the value went to.
  Json* Put(Json v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *open_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    Json& slot = top[key_];  // a repeated key keeps its place and takes the last value
    slot = std::move(v);
    return &slot;
  }
  bool Add(Json v) {
    Put(std::move(v));
    return true;
  }
  bool Open(Json container) {
    if (open_.size() >= static_cast<size_t>(kMaxAnswerDepth)) {
      too_deep_ = true;
      return false;
    }
    open_.push_back(Put(std::move(container)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Json*> open_;  // only the innermost one grows, so the pointers stay valid
  Json::string_t key_;
  bool too_deep_ = false;
};

}  // namespace

Json BigInteger(std::string_view text) {
  return Json::binary(Json::binary_t::container_type(text.begin(), text.end()),
                      kBigIntegerSubtype);
}

std::optional<std::string_view> AsBigInteger(const Json& value) {
  if (!value.is_binary()) return std::nullopt;
  const Json::binary_t& b = value.get_binary();
  if (!b.has_subtype() || b.subtype() != kBigIntegerSubtype) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

std::optional<Json> ParseAnswer(std::string_view body) {
  Builder builder;
  const bool ok = Json::sax_parse(body.begin(), body.end(), &builder,
                                  nlohmann::detail::input_format_t::json, /*strict=*/true);
  if (builder.too_deep()) throw AnswerTooDeepError();
  if (!ok) return std::nullopt;
  return std::move(builder.root());
}

std::optional<int64_t> AsOffset(const Json& value) {
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

bool IsValidSpan(int64_t start, int64_t end, std::optional<int64_t> text_length) {
  if (start < 0 || start >= end) return false;
  return !text_length || end <= *text_length;
}

}  // namespace zp::remote
