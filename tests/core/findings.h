// Findings for the tables of the core tests: a type, a span and a score.
#ifndef ZP_TESTS_CORE_FINDINGS_H_
#define ZP_TESTS_CORE_FINDINGS_H_

#include <cstdint>

#include "analysis/recognizer_result.h"

namespace zp::test_support {

inline analysis::RecognizerResult R(const char* type, int64_t start, int64_t end,
                                    double score = 0.5) {
  analysis::RecognizerResult r;
  r.entity_type = type;
  r.start = start;
  r.end = end;
  r.score = score;
  return r;
}

}  // namespace zp::test_support

#endif  // ZP_TESTS_CORE_FINDINGS_H_
