// Small conversions shared by the model-recognizer modules, the one shape in
// which they let a Python error steer them (a library that may be missing, a
// step that falls back when it fails), and how the recognizer package exports
// them.
#ifndef ZP_PYTHON_MODEL_SUPPORT_H_
#define ZP_PYTHON_MODEL_SUPPORT_H_

#include <pybind11/pybind11.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "models/backends.h"
#include "models/loader_settings.h"
#include "routines.h"

namespace zp::python {

namespace py = pybind11;

// Returns the text of `value` when it is a str, else nothing.
std::optional<std::string> TextOf(py::handle value);

// Puts the engine types a model recognizer module names (AnalysisExplanation,
// EntityRecognizer, RecognizerResult, NlpArtifacts) into `m`.
void AddEngineNames(py::module_& m);

// Returns the AnalysisExplanation of a model recognizer's finding, named after
// the class of `self`.
py::object ModelExplanation(py::handle self, py::handle score, py::handle text,
                            py::handle pattern = py::none());

// Returns the RecognizerResult of a model recognizer's finding.
py::object ModelResult(py::handle entity_type, py::handle start, py::handle end, py::handle score,
                       py::handle explanation);

// A model recognizer's analysis of `text` for `entities`, given its module.
using ModelAnalysis = py::list (*)(py::module_ m, py::object self, py::object text,
                                   py::object entities);

struct ModelRecognizerDocs {
  const char* load;  // why load does nothing
  const char* analyze;
  const char* supported_entities = nullptr;  // none: undocumented
};

// Defines in the class of a model recognizer of module `m` the operations
// every one has: `load`, which does nothing, `get_supported_entities`, and
// `analyze(text, entities, nlp_artifacts=None)`, which `analyze` answers (a
// model reads no NLP artifacts).
void DefModelRecognizerBasics(py::module_ m, ClassNamespace& ns, ModelAnalysis analyze,
                              const ModelRecognizerDocs& docs);

// Returns the optimisation flags as the dict the back-end reports give:
// fp16, quantization, onnx_optimization, mps_acceleration.
py::dict OptimizationDict(const models::OptimizationFlags& flags);

// Returns a new Python object of `value`: None, bool, int, float, str, a list
// of str or a dict.
py::object ToPyValue(const models::SettingData& value);

// Returns the value of `setting` from `arguments`, else from `configuration`,
// else its fall-back, as models::SourceOf decides.
py::object SettingValue(const models::LoaderSetting& setting, py::handle arguments,
                        py::handle configuration);

// Runs `attempt` and returns the Python exception it raised, or nothing when it
// returned. Only for places where a Python error is control flow (a fall-back
// to the next back-end, a probe that counts a failure as absence); other C++
// exceptions pass through.
template <typename Attempt>
std::optional<py::error_already_set> PythonErrorOf(Attempt&& attempt) {
  try {
    std::forward<Attempt>(attempt)();
  } catch (py::error_already_set& e) {
    return e;
  }
  return std::nullopt;
}

// Runs `import` and returns the ImportError it raised, or nothing when it
// returned, so that the caller can do without an optional library. Any other
// Python error propagates.
template <typename Import>
std::optional<py::error_already_set> ImportErrorOf(Import&& import) {
  std::optional<py::error_already_set> error = PythonErrorOf(std::forward<Import>(import));
  if (error && !error->matches(PyExc_ImportError)) throw *error;
  return error;
}

// Binds each of `names` of transformers in `m`, or each to None when
// transformers cannot be imported, which it returns. Any error other than an
// ImportError propagates.
bool ImportTransformersNames(py::module_& m, std::initializer_list<const char*> names);

// The one lock (an RLock) under which the process loads models: the model
// libraries' loaders are not safe on two threads at once, and a load beside
// another can leave a model with placeholder weights.
py::object ModelLoadLock();

// Puts into the recognizer package `package` the model recognizers it exports,
// decided from which of their libraries the interpreter can find: appends their
// names to `all`, sets TRANSFORMERS_AVAILABLE and logs the info messages on the
// package logger. No library is imported: the package's __getattr__ imports a
// recognizer's module when its class is first read, so a library that is found
// but broken fails there.
void AddModelRecognizerExports(py::module_& package, py::list& all);

// The text of a caught Python exception, str(error). Log lines get only this,
// so that no record keeps the failed call's frames alive.
inline py::str ErrorText(const py::error_already_set& error) { return py::str(error.value()); }

}  // namespace zp::python

#endif  // ZP_PYTHON_MODEL_SUPPORT_H_
