// What the text anonymizer may rely on of the system's own text analyzer, so
// that its findings can stay in the core on the way to the mapping.
#ifndef ZP_PYTHON_TEXT_ANALYZER_H_
#define ZP_PYTHON_TEXT_ANALYZER_H_

#include <pybind11/pybind11.h>

namespace zp::python {

namespace py = pybind11;

// Returns the AnalyzerEngine object that `analyzer` runs when `analyzer` is
// an instance of the system's own TextAnalyzer (not a subclass) whose `analyze`
// is the one its module made, neither replaced on the class nor shadowed on
// the instance, and whose post-processing is the length filter alone; else
// None. Needs the GIL.
py::object OwnTextAnalyzerEngine(py::handle analyzer);

}  // namespace zp::python

#endif  // ZP_PYTHON_TEXT_ANALYZER_H_
