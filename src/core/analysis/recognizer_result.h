// One finding: an entity type over a span of the analysed text, with a score.
#ifndef ZP_CORE_ANALYSIS_RECOGNIZER_RESULT_H_
#define ZP_CORE_ANALYSIS_RECOGNIZER_RESULT_H_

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
};

// Gives every finding of `results` an explanation of its own: recognizers let
// the findings of one pattern share one until then.
void UnshareExplanations(std::vector<RecognizerResult>& results);

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_RECOGNIZER_RESULT_H_
