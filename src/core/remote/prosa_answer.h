// The answer of the Prosa entity-recognition service turned into findings:
// an object whose every member is a list of {"begin_offset", "length", "type"}.
#ifndef ZP_CORE_REMOTE_PROSA_ANSWER_H_
#define ZP_CORE_REMOTE_PROSA_ANSWER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "remote/answer.h"

namespace zp::remote {

inline constexpr double kProsaDefaultScore = 0.5;

struct ProsaFinding {
  std::string entity_type;  // the system's entity type for the label code
  int64_t start = 0;
  int64_t end = 0;
};

struct ProsaConversion {
  std::vector<ProsaFinding> findings;  // members in order, each list in order
  int dropped = 0;                     // items whose span did not fit the text
};

// Returns the system's entity type for a Prosa label code, or nothing.
std::optional<std::string_view> ProsaEntityType(std::string_view code);

// Converts `answer`. Items with a null "begin_offset" or "length", or a label
// code outside the table, are skipped; a member that is not a list, and an
// item that is not an object, are not entities and are passed over. Spans are
// checked against `text_length` when known. Throws AnswerShapeError when the
// answer is not an object, and MissingMemberError for an item that lacks a
// member that must be read.
ProsaConversion ConvertProsaAnswer(const Answer& answer, std::optional<int64_t> text_length);

// Returns the entity types the recognizer's filter lets pass: the caller's
// `entities` when given (an empty list lets none pass), else the recognizer's
// own list, which `supported` reads only then.
std::vector<std::string> ProsaAllowedTypes(
    std::optional<std::vector<std::string>> entities,
    const std::function<std::vector<std::string>()>& supported);

// Returns the positions, in order, of the findings of `types` whose type is
// one of `allowed`. Types compare as text: "ORGANIZATION_NAME" is not
// "ORGANIZATION".
std::vector<size_t> KeptByType(const std::vector<std::string>& types,
                               const std::vector<std::string>& allowed);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_PROSA_ANSWER_H_
