#include "model_support.h"

#include <pybind11/gil_safe_call_once.h>

#include "analysis_types.h"
#include "core_library.h"
#include "engine_types.h"
#include "models/loader_settings.h"

namespace zp::python {

py::object AddEngineNames(py::module_& m) {
  py::object manager_class = LoggerManagerClass();
  m.attr("LoggerManager") = manager_class;
  m.attr("AnalysisExplanation") = Engine().analysis_explanation;
  m.attr("EntityRecognizer") = Engine().entity_recognizer;
  m.attr("RecognizerResult") = Engine().recognizer_result;
  m.attr("NlpArtifacts") = Analysis().nlp_artifacts;
  return manager_class;
}

std::optional<std::string> TextOf(py::handle value) {
  if (!PyUnicode_Check(value.ptr())) return std::nullopt;
  return value.cast<std::string>();
}

py::dict OptimizationDict(const models::OptimizationFlags& flags) {
  py::dict out;
  out["fp16"] = flags.fp16;
  out["quantization"] = flags.quantization;
  out["onnx_optimization"] = flags.onnx_optimization;
  out["mps_acceleration"] = flags.mps_acceleration;
  return out;
}

py::object ModelLoadLock() {
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<py::object> storage;
  return storage
      .call_once_and_store_result([] { return py::module_::import("threading").attr("RLock")(); })
      .get_stored();
}

py::list OutsideOnly() {
  py::list labels;
  labels.append(Str(models::kOutsideLabel));
  return labels;
}

bool Truthy(py::handle value) {
  const int truth = PyObject_IsTrue(value.ptr());
  if (truth < 0) throw py::error_already_set();
  return truth == 1;
}

}  // namespace zp::python
