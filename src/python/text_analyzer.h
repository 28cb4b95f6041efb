// What the text anonymizer may rely on of the system's own text analyzer, so
// that its findings can stay in the core on the way to the mapping.
#ifndef ZP_PYTHON_TEXT_ANALYZER_H_
#define ZP_PYTHON_TEXT_ANALYZER_H_

#include <pybind11/pybind11.h>

#include <cstdint>

namespace zp::python {

namespace py = pybind11;

inline constexpr int64_t kMaxPiiTextLength = 139;

// Returns whether a finding of `length` code points passes the text
// analyzer's length filter.
inline bool WithinPiiTextLength(int64_t length) {
  return 1 < length && length < kMaxPiiTextLength;
}

// Returns the AnalyzerEngine object that `analyzer` runs when `analyzer` is
// an instance of the system's own TextAnalyzer (not a subclass) whose `analyze`
// is the one its module made, neither replaced on the class nor shadowed on
// the instance, and whose post-processing is the length filter alone; else
// None. Needs the GIL.
py::object OwnTextAnalyzerEngine(py::handle analyzer);

}  // namespace zp::python

#endif  // ZP_PYTHON_TEXT_ANALYZER_H_
