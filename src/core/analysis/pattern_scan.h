// The patterns of every pattern recognizer of one analysis, looked for in one
// pass over the text before any recognizer runs: a recognizer then skips each
// pattern that the pass proves absent, and its findings stay exactly those of
// running every pattern.
#ifndef ZP_CORE_ANALYSIS_PATTERN_SCAN_H_
#define ZP_CORE_ANALYSIS_PATTERN_SCAN_H_

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "analysis/entity_recognizer.h"
#include "analysis/subject.h"
#include "regex/regex.h"

namespace zp::analysis {

namespace internal {
struct PatternSet;
}

class PatternScan {
 public:
  // What a scan does when the compiled form of its patterns is not ready.
  enum class Compile {
    // Compiles it on a thread of its own and scans nothing meanwhile, so
    // every pattern runs: the first analysis does not wait for the compile.
    kInBackground,
    // Compiles it in the calling thread first, unless another has done so.
    kNow,
  };

  // Scans `subject` once for every pattern that the pattern recognizers among
  // `recognizers` run under `options`. The compiled scan of one set of
  // patterns is made once per process and reused.
  PatternScan(const Subject& subject, std::span<EntityRecognizer* const> recognizers,
              const AnalyzeOptions& options, Compile compile = Compile::kInBackground);
  ~PatternScan();
  PatternScan(const PatternScan&) = delete;
  PatternScan& operator=(const PatternScan&) = delete;

  // Returns false only when `regex` was scanned for and cannot match the text.
  bool MayMatch(const regex::Regex& regex) const;

 private:
  std::shared_ptr<const internal::PatternSet> set_;  // null when nothing was scanned
  std::vector<uint8_t> may_match_;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_PATTERN_SCAN_H_
