// Small conversions shared by the model-recognizer modules.
#ifndef ZP_PYTHON_MODEL_SUPPORT_H_
#define ZP_PYTHON_MODEL_SUPPORT_H_

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <string_view>

namespace zp::python {

namespace py = pybind11;

// Returns the text of `value` when it is a str, else nothing.
std::optional<std::string> TextOf(py::handle value);

// Python's truth test of `value`; an error in __bool__ propagates.
bool Truthy(py::handle value);

// Puts the logger manager's class (as LoggerManager) and the engine types a
// model recognizer module names (AnalysisExplanation, EntityRecognizer,
// RecognizerResult, NlpArtifacts) into `m`; returns the manager's class.
py::object AddEngineNames(py::module_& m);

// Returns a Python str of UTF-8 `s`.
inline py::str Str(std::string_view s) { return py::str(s.data(), s.size()); }

}  // namespace zp::python

#endif  // ZP_PYTHON_MODEL_SUPPORT_H_
