// What the text anonymizer may rely on of the system's own text analyzer, so
// that its findings can stay in the core on the way to the mapping.
#ifndef ZP_PYTHON_TEXT_ANALYZER_H_
#define ZP_PYTHON_TEXT_ANALYZER_H_

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>

#include "analysis/analyzer_engine.h"

namespace zp::python {

namespace py = pybind11;

// Returns the AnalyzerEngine object that `analyzer` runs when `analyzer` is
// an instance of the system's own TextAnalyzer (not a subclass) whose `analyze`
// is the one its module made, neither replaced on the class nor shadowed on
// the instance, and whose post-processing is the length filter alone; else
// None. Needs the GIL.
py::object OwnTextAnalyzerEngine(py::handle analyzer);

// What the system's own text analyzer runs for these arguments of its
// `analyze`: the core engine and the request. None when `analyzer` is not
// the system's own (as above) or an argument does not convert: the general
// path then reports it as the analyzer does. Needs the GIL.
struct OwnAnalysis {
  std::shared_ptr<const analysis::AnalyzerEngine> core;
  analysis::AnalyzeRequest request;
};
std::optional<OwnAnalysis> OwnTextAnalysis(py::handle analyzer, py::handle entities,
                                           py::handle language, py::handle score_threshold,
                                           py::handle allow_list, py::handle allow_list_match,
                                           py::handle regex_flags);

}  // namespace zp::python

#endif  // ZP_PYTHON_TEXT_ANALYZER_H_
