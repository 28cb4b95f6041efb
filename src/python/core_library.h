// What the system takes from the maker's core library, `zuvo_core`.
#ifndef ZP_PYTHON_CORE_LIBRARY_H_
#define ZP_PYTHON_CORE_LIBRARY_H_

#include <pybind11/pybind11.h>

namespace zp::python {

namespace py = pybind11;

// Returns the LoggerManager class: from zuvo_core.logging, or from
// zuvo_core.utils when that import fails with an import error.
py::object LoggerManagerClass();

// Whether a module keeps the LoggerManager it took its logger from as `manager`.
enum class KeepManager { kNo, kYes };

// Binds LoggerManager and `logger`, the manager's logger of the module's name,
// in `m` (and the manager itself as `manager` when `keep` says so).
void SetUpLogger(py::module_& m, KeepManager keep);

}  // namespace zp::python

#endif  // ZP_PYTHON_CORE_LIBRARY_H_
