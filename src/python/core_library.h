// What the system takes from the maker's core library, `zuvo_core`.
#ifndef ZP_PYTHON_CORE_LIBRARY_H_
#define ZP_PYTHON_CORE_LIBRARY_H_

#include <pybind11/pybind11.h>

namespace zp::python {

namespace py = pybind11;

// Returns the LoggerManager class: from zuvo_core.logging, or from
// zuvo_core.utils when that import fails with an import error.
py::object LoggerManagerClass();

}  // namespace zp::python

#endif  // ZP_PYTHON_CORE_LIBRARY_H_
