// One finding: an entity type over a span of the analysed text, with a score.
#ifndef ZP_CORE_ANALYSIS_RECOGNIZER_RESULT_H_
#define ZP_CORE_ANALYSIS_RECOGNIZER_RESULT_H_

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_explanation.h"
#include "analysis/recognition_metadata.h"

namespace zp::analysis {

// Metadata keys every finding of the engine carries.
inline constexpr std::string_view kRecognizerNameKey = "recognizer_name";
inline constexpr std::string_view kRecognizerIdentifierKey = "recognizer_identifier";
inline constexpr std::string_view kIsScoreEnhancedByContextKey = "is_score_enhanced_by_context";

struct RecognizerResult {
  std::string entity_type;
  int64_t start = 0;  // code-point offset, inclusive
  int64_t end = 0;    // code-point offset, exclusive
  double score = 0.0;
  // Shared so that copies of a finding report one explanation, as Python
  // references would.
  std::shared_ptr<AnalysisExplanation> analysis_explanation;
  RecognitionMetadata recognition_metadata;
  // Set when the explanation is shared with other findings of the same
  // pattern and call only to save memory: to callers it is still this
  // finding's own, and OwnExplanation makes it so before they see it.
  bool explanation_shared = false;

  int64_t length() const { return end - start; }
  // Returns whether the two spans share at least one code point.
  bool Intersects(const RecognizerResult& other) const {
    return start < other.end && other.start < end;
  }
  // Returns whether this span lies within `other`.
  bool ContainedIn(const RecognizerResult& other) const {
    return other.start <= start && end <= other.end;
  }
  bool EqualIndices(const RecognizerResult& other) const {
    return start == other.start && end == other.end;
  }
  // Returns how many code points the two spans share; 0 when they are apart
  // or only touch.
  int64_t SharedLength(const RecognizerResult& other) const {
    if (end < other.start || other.end < start) return 0;
    return std::min(end, other.end) - std::max(start, other.start);
  }
  // Returns whether the two are the same finding: type, span and score; the
  // explanation and the metadata do not count.
  bool SameFinding(const RecognizerResult& other) const {
    return entity_type == other.entity_type && EqualIndices(other) && score == other.score;
  }
};

// Gives every finding of `results` that does not share its explanation only
// to save memory (see explanation_shared) an explanation of its own, where
// several of them hold one.
void UnshareExplanations(std::vector<RecognizerResult>& results);

// Returns the explanation of `result`, first made its own when it was shared
// only to save memory and another finding still holds it.
const std::shared_ptr<AnalysisExplanation>& OwnExplanation(RecognizerResult& result);

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_RECOGNIZER_RESULT_H_
