// The anonymizer engine: resolves conflicts between findings, merges findings
// of one type that only white space separates, and replaces each finding by
// what its operator gives.
#ifndef ZP_CORE_ANONYMIZATION_ANONYMIZER_ENGINE_H_
#define ZP_CORE_ANONYMIZATION_ANONYMIZER_ENGINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "analysis/recognizer_result.h"
#include "anonymization/operators.h"

namespace zp::anonymization {

enum class ConflictResolution {
  // Same-type findings that overlap become their union with the higher score;
  // a finding inside another is dropped; of two with one span the higher
  // score stays (on a tie, the one whose entity type sorts first).
  kMergeSimilarOrContained,
  // The above, then a finding that partly overlaps one of higher score (or of
  // equal score and earlier in order) is cut back to the part outside it, and
  // dropped when nothing is left.
  kRemoveIntersections,
};

// One replacement of an engine run; offsets are into the engine's output text.
struct OperatorResult {
  int64_t start = 0;
  int64_t end = 0;
  std::string entity_type;
  std::u32string text;
  std::string operator_name;
};

struct EngineResult {
  std::u32string text;
  std::vector<OperatorResult> items;  // one per finding, in text order
};

// Throws std::invalid_argument when a finding of `results` lies outside `text`.
void RequireWithinText(std::u32string_view text,
                       const std::vector<analysis::RecognizerResult>& results);

// Returns `results` with conflicts resolved, ordered by start then end.
std::vector<analysis::RecognizerResult> RemoveConflicts(
    std::vector<analysis::RecognizerResult> results, ConflictResolution strategy);

// Returns `results` (ordered by start) with each run of same-type findings
// separated only by white space merged into one finding with the higher score.
std::vector<analysis::RecognizerResult> MergeEntitiesWithWhitespaceBetween(
    std::u32string_view text, std::vector<analysis::RecognizerResult> results);

// Returns whether resolving and merging would leave `results` as they are:
// they are ordered, not empty, apart, and no two neighbours of one type have
// only white space between them.
bool IsResolved(std::u32string_view text, const std::vector<analysis::RecognizerResult>& results);

// Resolves conflicts, merges, and replaces every finding of `text`. A finding
// that overlaps an earlier one replaces only its part after it. Throws
// std::invalid_argument for a finding outside `text`.
EngineResult Anonymize(std::u32string_view text,
                       const std::vector<analysis::RecognizerResult>& results,
                       const OperatorTable& operators,
                       ConflictResolution strategy = ConflictResolution::kMergeSimilarOrContained);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_ANONYMIZER_ENGINE_H_
