// The analysis engine's Python types: finding records, explanations,
// patterns and recognizers. They are made once per process, in a private
// module object, and bound into the public modules that export them.
#ifndef ZP_PYTHON_ENGINE_TYPES_H_
#define ZP_PYTHON_ENGINE_TYPES_H_

#include <pybind11/pybind11.h>

namespace zp::python {

namespace py = pybind11;

struct EngineTypes {
  py::object recognizer_result;
  py::object analysis_explanation;
  py::object recognition_metadata;
  py::object pattern;
  py::object entity_recognizer;
  py::object pattern_recognizer;
  py::object credit_card_recognizer;  // the engine's own, base of the system's
  py::object email_recognizer;
  py::object phone_recognizer;
};

// Returns the engine types, creating them on first use. Needs the GIL.
const EngineTypes& Engine();

}  // namespace zp::python

#endif  // ZP_PYTHON_ENGINE_TYPES_H_
