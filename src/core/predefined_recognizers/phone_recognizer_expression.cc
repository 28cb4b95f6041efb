#include "predefined_recognizers/phone_recognizer_expression.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <new>
#include <stdexcept>

namespace zp::analysis::predefined::phone {
namespace {

// Match data for every expression, one per thread: enough pairs for the
// groups of the library's extension expression.
constexpr uint32_t kGroupPairs = 16;

regex::Pcre2Handle<pcre2_match_data> NewMatchData() {
  regex::Pcre2Handle<pcre2_match_data> data(pcre2_match_data_create(kGroupPairs, nullptr));
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

// The pairs of offsets of a match: pairs at or past `set` were not written
// by it (the match data is shared by every expression of the thread), and a
// group that took no part is marked unset.
struct Matched {
  const PCRE2_SIZE* ovector = nullptr;
  uint32_t set = 0;

  explicit operator bool() const { return ovector != nullptr; }
  bool Took(uint32_t group) const { return group < set && ovector[2 * group] != PCRE2_UNSET; }
};

// Runs `code` over `subject` from `offset`; no ovector when there is no match.
Matched Match(const pcre2_code* code, std::u32string_view subject, size_t offset) {
  thread_local const regex::Pcre2Handle<pcre2_match_data> data = NewMatchData();
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                             offset, PCRE2_NO_UTF_CHECK, data.get(), nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return {};
  // Only a resource limit fails otherwise: none of these expressions nests.
  if (rc < 0) throw std::runtime_error("phone candidate matching failed");
  // Zero: more groups took part than the data holds, and it holds them all.
  return {pcre2_get_ovector_pointer(data.get()), rc == 0 ? kGroupPairs : static_cast<uint32_t>(rc)};
}

}  // namespace

Expression::Expression(std::u32string_view pattern, Anchor anchor) {
  uint32_t options = PCRE2_UTF | PCRE2_UCP;
  if (anchor != Anchor::kNone) options |= PCRE2_ANCHORED;
  if (anchor == Anchor::kWhole) options |= PCRE2_ENDANCHORED;
  const regex::Pcre2Handle<pcre2_compile_context> context(pcre2_compile_context_create(nullptr));
  if (context != nullptr) pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                            &error, &error_offset, context.get()));
  if (code_ == nullptr) throw std::logic_error("phone candidate expression does not compile");
  pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE);
  // A digit that not even a partial match starts with starts no match. An
  // assertion or a verb could judge the one digit apart from what follows
  // it, so expressions with one keep every digit.
  if (anchor == Anchor::kNone) return;
  for (const std::u32string_view judged : {U"(?=", U"(?!", U"(?<", U"(*", U"\\b", U"\\B"}) {
    if (pattern.find(judged) != std::u32string_view::npos) return;
  }
  const regex::Pcre2Handle<pcre2_match_data> data(
      pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (data == nullptr) return;
  starting_digits_ = 0;
  for (char32_t d = U'0'; d <= U'9'; ++d) {
    const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(&d), 1, 0,
                               PCRE2_PARTIAL_HARD, data.get(), nullptr);
    if (rc != PCRE2_ERROR_NOMATCH) starting_digits_ |= static_cast<uint16_t>(1u << (d - U'0'));
  }
}

Expression::~Expression() = default;

bool Expression::Find(std::u32string_view subject, size_t offset, int64_t* start, int64_t* end,
                      int group, int64_t* group_start) const {
  if (CannotStart(subject, offset)) return false;
  const Matched matched = Match(code_.get(), subject, offset);
  if (!matched) return false;
  *start = static_cast<int64_t>(matched.ovector[0]);
  *end = static_cast<int64_t>(matched.ovector[1]);
  if (group_start != nullptr) {
    const uint32_t g = static_cast<uint32_t>(group);
    *group_start = matched.Took(g) ? static_cast<int64_t>(matched.ovector[2 * g]) : *end;
  }
  return true;
}

bool Expression::Rewrite(std::u32string_view subject, std::u32string_view rule,
                         std::u32string* out) const {
  if (CannotStart(subject, 0)) return false;
  const Matched matched = Match(code_.get(), subject, 0);
  if (!matched) return false;
  const PCRE2_SIZE* ovector = matched.ovector;
  const auto group = [&](uint32_t n) -> std::u32string_view {
    if (!matched.Took(n)) return {};
    return subject.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]);
  };
  out->assign(subject.substr(0, ovector[0]));
  for (size_t i = 0; i < rule.size(); ++i) {
    if (rule[i] == U'$' && i + 1 < rule.size() && rule[i + 1] >= U'0' && rule[i + 1] <= U'9') {
      *out += group(rule[++i] - U'0');
    } else {
      out->push_back(rule[i]);
    }
  }
  *out += subject.substr(ovector[1]);
  return true;
}

bool Expression::Contains(std::u32string_view subject) const {
  int64_t start = 0, end = 0;
  return Find(subject, 0, &start, &end);
}

}  // namespace zp::analysis::predefined::phone
