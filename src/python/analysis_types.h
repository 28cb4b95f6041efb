// Python bindings of the analysis engine around the recognizers: language
// artifacts, the NLP engine and its provider, the registry, the context
// enhancers and the analyzer engine.
#ifndef ZP_PYTHON_ANALYSIS_TYPES_H_
#define ZP_PYTHON_ANALYSIS_TYPES_H_

#include <pybind11/pybind11.h>

#include <vector>

#include "analysis/nlp_artifacts.h"
#include "analysis/recognizer_result.h"
#include "analysis/subject.h"

namespace zp::python {

namespace py = pybind11;

struct AnalysisTypes {
  py::object nlp_artifacts;
  py::object nlp_engine;
  py::object nlp_engine_provider;
  py::object recognizer_registry;
  py::object context_aware_enhancer;
  py::object lemma_context_enhancer;
  py::object analyzer_engine;
  py::object language;
};

// Returns the types, creating them on first use. Needs the GIL.
const AnalysisTypes& Analysis();

// Returns the caller's own text of `subject` (the str it was made from) when
// known, else a new str of its code points. Needs the GIL.
py::object SubjectText(const analysis::Subject& subject);

// Returns a Python NlpArtifacts for `artifacts` (None when null).
py::object ToPyArtifacts(const analysis::NlpArtifacts* artifacts, const analysis::Subject& subject);

// Returns the core artifacts of a Python NlpArtifacts.
const analysis::NlpArtifacts& FromPyArtifacts(py::handle artifacts);

// Sends the context enhancer's messages to `logger` (a logging.Logger).
void SetEnhancerLogger(py::object logger);

// Converts results for Python: each finding gets its own explanation.
py::list ResultsToPython(std::vector<analysis::RecognizerResult> results);

}  // namespace zp::python

#endif  // ZP_PYTHON_ANALYSIS_TYPES_H_
