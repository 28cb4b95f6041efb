// Python bindings of the analysis engine around the recognizers: language
// artifacts, the NLP engine and its provider, the registry, the context
// enhancers and the analyzer engine.
#ifndef ZP_PYTHON_ANALYSIS_TYPES_H_
#define ZP_PYTHON_ANALYSIS_TYPES_H_

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analyzer_engine.h"
#include "analysis/pipeline_nlp_engine.h"
#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "nlp/nlp_artifacts.h"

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
  py::object analyzer_engine_analyze;  // AnalyzerEngine.analyze, the class's own
};

// Returns the types, creating them on first use. Needs the GIL.
const AnalysisTypes& Analysis();

// Returns the caller's own text of `subject` (the str it was made from) when
// known, else a new str of its code points. Needs the GIL.
py::object SubjectText(const analysis::Subject& subject);

// Returns a Python NlpArtifacts for `artifacts` (None when null).
py::object ToPyArtifacts(const nlp::NlpArtifacts* artifacts, const analysis::Subject& subject);

// Returns the core artifacts of a Python NlpArtifacts.
const nlp::NlpArtifacts& FromPyArtifacts(py::handle artifacts);

// Returns an NLP configuration of `models`, as a caller would write it: the
// engine's name and one {"lang_code", "model_name"} entry per model.
py::dict NlpConfigurationDict(const std::vector<analysis::PipelineNlpEngine::Model>& models);

// Sends the context enhancer's messages to `logger` (a logging.Logger).
void SetEnhancerLogger(py::object logger);

// Returns the request of AnalyzerEngine.analyze for its converted arguments
// (context aside); throws TypeError for a list that holds anything but str.
analysis::AnalyzeRequest ToAnalyzeRequest(const std::string& language, py::handle entities,
                                          std::optional<double> score_threshold,
                                          py::handle allow_list,
                                          std::optional<std::string> allow_list_match,
                                          std::optional<uint32_t> regex_flags);

// Runs `engine` over `subject` as AnalyzerEngine.analyze does, with the GIL
// released, and returns the findings without making Python objects of them.
std::vector<analysis::RecognizerResult> AnalyzeInCore(const analysis::AnalyzerEngine& engine,
                                                      const analysis::Subject& subject,
                                                      const analysis::AnalyzeRequest& request,
                                                      const nlp::NlpArtifacts* given);

// Returns the core of `engine` when it is an AnalyzerEngine whose `analyze`
// is the class's own (no Python override); else null. Needs the GIL.
std::shared_ptr<const analysis::AnalyzerEngine> OwnAnalyzerEngine(py::handle engine);

// Converts results for Python: each finding gets its own explanation.
py::list ResultsToPython(std::vector<analysis::RecognizerResult> results);

}  // namespace zp::python

#endif  // ZP_PYTHON_ANALYSIS_TYPES_H_
