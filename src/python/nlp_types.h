// The language pipeline's Python face: built-in pipelines known by model name.
#ifndef ZP_PYTHON_NLP_TYPES_H_
#define ZP_PYTHON_NLP_TYPES_H_

#include <pybind11/pybind11.h>

#include <string>

namespace zp::python {

namespace py = pybind11;

// Returns the built-in pipeline called `model_name` as a loaded language
// object, or None when no built-in pipeline has that name.
py::object LoadBuiltinPipeline(const std::string& model_name);

}  // namespace zp::python

#endif  // ZP_PYTHON_NLP_TYPES_H_
