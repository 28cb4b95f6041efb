// `from module import name` for the binding: the interpreter's import, with
// a missing name reported as the import error Python raises for it.
#ifndef ZP_PYTHON_IMPORT_NAMES_H_
#define ZP_PYTHON_IMPORT_NAMES_H_

#include <pybind11/pybind11.h>

#include <string>

namespace zp::python {

namespace py = pybind11;

// Returns `name` of the module `module`, importing it first. Raises
// ImportError when the module has no such name, and whatever the import raises.
py::object ImportFrom(const std::string& module, const char* name);

}  // namespace zp::python

#endif  // ZP_PYTHON_IMPORT_NAMES_H_
