// The answer of the maker's entity-recognition service turned into findings:
// {"entities": [{"entity_type", "start", "end", "score"}, ...]}.
#ifndef ZP_CORE_REMOTE_NER_ANSWER_H_
#define ZP_CORE_REMOTE_NER_ANSWER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "remote/answer.h"

namespace zp::remote {

inline constexpr std::string_view kMissingKeyMessagePrefix = "Error processing entity: ";

struct NerFinding {
  std::string entity_type;
  int64_t start = 0;
  int64_t end = 0;
  double score = 0.0;  // within 0..1
};

struct NerConversion {
  std::vector<NerFinding> findings;  // in the service's order
  // One message per finding skipped for a missing key, in order.
  std::vector<std::string> missing_key_messages;
  // Findings dropped because a value was unusable (a span outside the text, a
  // type that is not text, a score that is not a finite number).
  int dropped = 0;
};

// Returns the message logged for a finding without `key`.
std::string MissingKeyMessage(std::string_view key);

// Converts `answer`. Only findings whose type is one of `entities` pass, unless
// `entities` is empty. Spans are checked against `text_length` when known;
// scores are clamped to 0..1. Throws AnswerShapeError when the answer is not
// an object, "entities" is not an array, or a finding is not an object.
NerConversion ConvertNerAnswer(const Answer& answer, const std::vector<std::string>& entities,
                               std::optional<int64_t> text_length);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_NER_ANSWER_H_
