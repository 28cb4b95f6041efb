#include "analysis/length_filter.h"

namespace zp::analysis {

bool PassesLengthFilter(const RecognizerResult& result) {
  int64_t length = 0;
  // Offsets far apart overflow: such a length fails either bound.
  if (__builtin_sub_overflow(result.end, result.start, &length)) return false;
  return WithinPiiTextLength(length);
}

void ApplyLengthFilter(std::vector<RecognizerResult>& results) {
  std::erase_if(results, [](const RecognizerResult& r) { return !PassesLengthFilter(r); });
}

}  // namespace zp::analysis
