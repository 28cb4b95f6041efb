// The text analyzer's last step: findings too short or too long to be
// personal data are dropped. A finding passes when it is longer than one code
// point and shorter than kMaxPiiTextLength code points.
#ifndef ZP_CORE_ANALYSIS_LENGTH_FILTER_H_
#define ZP_CORE_ANALYSIS_LENGTH_FILTER_H_

#include <cstdint>
#include <vector>

#include "analysis/recognizer_result.h"

namespace zp::analysis {

// The exclusive upper bound of the length of a finding that passes.
inline constexpr int64_t kMaxPiiTextLength = 139;

// Returns whether a finding of `length` code points passes (a negative length,
// of a finding whose end lies before its start, does not).
constexpr bool WithinPiiTextLength(int64_t length) {
  return 1 < length && length < kMaxPiiTextLength;
}

// Returns whether `result`, whose length is end minus start, passes.
bool PassesLengthFilter(const RecognizerResult& result);

// Removes the findings of `results` that do not pass, keeping the order of
// the others.
void ApplyLengthFilter(std::vector<RecognizerResult>& results);

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_LENGTH_FILTER_H_
