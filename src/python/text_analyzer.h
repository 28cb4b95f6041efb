// What the text anonymizer may rely on of the system's own text analyzer, so
// that its findings can stay in the core on the way to the mapping.
#ifndef ZP_PYTHON_TEXT_ANALYZER_H_
#define ZP_PYTHON_TEXT_ANALYZER_H_

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <vector>

#include "analysis/analyzer_engine.h"
#include "analysis/recognizer_result.h"
#include "analysis/subject.h"

namespace zp::python {

namespace py = pybind11;

// The arguments of one call of the text analyzer's `analyze`, as its caller
// gave them.
struct AnalyzeCall {
  py::object text, entities, language, score_threshold, allow_list, allow_list_match, regex_flags;
  py::kwargs kwargs;
};

// Returns the keywords that pass `call` on to another `analyze`: the named
// ones, then the caller's further keywords. Needs the GIL.
py::dict AnalyzeKeywords(const AnalyzeCall& call);

// What the system's own text analyzer runs for `call` of its `analyze`: the
// core engine, the request and the analyzer, whose post-processing the
// findings pass. None when `analyzer` has a Python override of `analyze`,
// its engine has one, the text is no str, the call holds further keywords
// or an argument does not convert: the general path then reports it as the
// analyzer does. Needs the GIL.
struct OwnAnalysis {
  std::shared_ptr<const analysis::AnalyzerEngine> core;
  analysis::AnalyzeRequest request;
  py::object analyzer;
};
std::optional<OwnAnalysis> OwnTextAnalysis(py::handle analyzer, const AnalyzeCall& call);

// Returns the findings of `subject` as `own` gives them: the engine's, found
// in the core with the GIL released, then passed through the analyzer's
// post-processing. Needs the GIL.
std::vector<analysis::RecognizerResult> RunOwnAnalysis(const OwnAnalysis& own,
                                                       const analysis::Subject& subject);

}  // namespace zp::python

#endif  // ZP_PYTHON_TEXT_ANALYZER_H_
