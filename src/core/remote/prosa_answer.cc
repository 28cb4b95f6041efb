/*
 * Reads every member of a Prosa answer object as a possible list of items. It maps each item's
 * label code through the vocabulary's Prosa table and turns begin_offset and length into a start
 * and end span. ProsaAllowedTypes and KeptByType then pick which converted types a recognizer
 * keeps.
 */
#include "remote/prosa_answer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "remote/answer_json.h"
#include "vocabulary/entities.h"

namespace zp::remote {
namespace {

const Json& Member(const Json& item, const char* key) {
  auto it = item.find(key);
  // A missing member throws MissingMemberError, while a member that is present but null is handled
  // by the caller.
  if (it == item.end()) throw MissingMemberError(key);
  return *it;
}

}  // namespace

std::optional<std::string_view> ProsaEntityType(std::string_view code) {
  // The table is scanned in order, and the first label that matches decides the type.
  for (const auto& [label, member] : vocabulary::ProsaEntityMap()) {
    if (label == code) return vocabulary::EntityValue(member);
  }
  return std::nullopt;
}

ProsaConversion ConvertProsaAnswer(const Answer& document, std::optional<int64_t> text_length) {
  const Json& answer = AnswerObject(document);
  ProsaConversion out;
  // The member names are not read. The items of every member that is a list are converted.
  for (const auto& [name, items] : answer.items()) {
    (void)name;
    if (!items.is_array()) continue;
    for (const Json& item : items) {
      if (!item.is_object()) continue;
      const Json& begin = Member(item, "begin_offset");
      // Members are read in order, and each check can skip the item before the next read. An item
      // with a null begin_offset and no "length" is therefore skipped without throwing.
      if (begin.is_null()) continue;
      const Json& length = Member(item, "length");
      if (length.is_null()) continue;
      const Json& code = Member(item, "type");
      if (!code.is_string()) continue;
      const std::optional<std::string_view> type =
          ProsaEntityType(code.get_ref<const std::string&>());
      if (!type) continue;
      const std::optional<int64_t> start = AsOffset(begin);
      const std::optional<int64_t> size = AsOffset(length);
      // The check against max minus size stops start + size from overflowing. A length of 0 or
      // below is dropped. For example, begin 5 with length 3 gives the span 5..8.
      if (!start || !size || *size <= 0 || *start > std::numeric_limits<int64_t>::max() - *size ||
          !IsValidSpan(*start, *start + *size, text_length)) {
        ++out.dropped;
        continue;
      }
      out.findings.push_back(ProsaFinding{std::string(*type), *start, *start + *size});
    }
  }
  return out;
}

std::vector<std::string> ProsaAllowedTypes(
    std::optional<std::vector<std::string>> entities,
    const std::function<std::vector<std::string>()>& supported) {
  // A given empty list is returned as it is and lets no type pass. `supported` runs only when
  // `entities` is absent.
  if (entities) return std::move(*entities);
  return supported();
}

std::vector<size_t> KeptByType(const std::vector<std::string>& types,
                               const std::vector<std::string>& allowed) {
  std::vector<size_t> kept;
  for (size_t i = 0; i < types.size(); ++i) {
    // Each type is looked up by linear search. Findings with the same type are each kept.
    if (std::find(allowed.begin(), allowed.end(), types[i]) != allowed.end()) kept.push_back(i);
  }
  return kept;
}

}  // namespace zp::remote
