/*
 * Turns the "entities" array of an answer object into NerFinding values, in the service's order.
 * An optional type filter runs first. A finding without a key is then reported by message, and one
 * with an unusable value is only counted. The score of each kept finding is clamped to 0..1.
 */
#include "remote/ner_answer.h"

#include <algorithm>
#include <cmath>

#include "remote/answer_json.h"

namespace zp::remote {
namespace {

// Keys are checked in this order, so a finding that lacks several keys is reported only for the
// first one missing.
constexpr const char* kKeys[] = {"entity_type", "start", "end", "score"};

}  // namespace

std::string MissingKeyMessage(std::string_view key) {
  std::string out(kMissingKeyMessagePrefix);
  out += '\'';
  out += key;
  out += '\'';
  return out;
}

NerConversion ConvertNerAnswer(const Answer& document, const std::vector<std::string>& entities,
                               std::optional<int64_t> text_length) {
  const Json& answer = AnswerObject(document);
  NerConversion out;
  auto list = answer.find("entities");
  // An answer without "entities" gives an empty conversion rather than an error.
  if (list == answer.end()) return out;
  if (!list->is_array()) throw AnswerShapeError("The service's \"entities\" is not a JSON array.");
  for (const Json& finding : *list) {
    if (!finding.is_object()) throw AnswerShapeError("A finding of the service is not an object.");
    const char* missing = nullptr;
    if (!entities.empty()) {
      // The filter reads the type first, so a finding without one is reported.
      auto type = finding.find("entity_type");
      if (type == finding.end()) {
        out.missing_key_messages.push_back(MissingKeyMessage("entity_type"));
        continue;
      }
      if (!type->is_string() || std::find(entities.begin(), entities.end(),
                                          type->get_ref<const std::string&>()) == entities.end()) {
        // A finding whose type is not text, or is not in the filter, is skipped silently. It is
        // neither reported nor counted as dropped.
        continue;
      }
    }
    for (const char* key : kKeys) {
      if (!finding.contains(key)) {
        missing = key;
        break;
      }
    }
    // For example, a finding without "start" and without "score" gives one message, which names
    // 'start'.
    if (missing) {
      out.missing_key_messages.push_back(MissingKeyMessage(missing));
      continue;
    }
    const Json& type = finding["entity_type"];
    const std::optional<int64_t> start = AsOffset(finding["start"]);
    const std::optional<int64_t> end = AsOffset(finding["end"]);
    const Json& score = finding["score"];
    // A type that is not text is counted as dropped only when there is no filter, because the
    // filter has already skipped such findings.
    if (!type.is_string() || !start || !end || !IsValidSpan(*start, *end, text_length) ||
        !score.is_number() || !std::isfinite(score.get<double>())) {
      ++out.dropped;
      continue;
    }
    // For example, a score of 1.7 becomes 1.0, and -0.2 becomes 0.0.
    out.findings.push_back(NerFinding{type.get<std::string>(), *start, *end,
                                      std::clamp(score.get<double>(), 0.0, 1.0)});
  }
  return out;
}

}  // namespace zp::remote
