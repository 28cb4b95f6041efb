/*
 * Finds the LoggerManager class, trying a second module only when the first import fails with an
 * import error, and installs the class and a logger named after the module into the module's
 * attributes.
 */
#include "core_library.h"

namespace zp::python {

py::object LoggerManagerClass() {
  try {
    return py::module_::import("zuvo_core.logging").attr("LoggerManager");
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ImportError)) throw;
  }
  return py::module_::import("zuvo_core.utils").attr("LoggerManager");
}

void SetUpLogger(py::module_& m, KeepManager keep) {
  py::object manager_class = LoggerManagerClass();
  m.attr("LoggerManager") = manager_class;
  py::object manager = manager_class();
  if (keep == KeepManager::kYes) m.attr("manager") = manager;
  m.attr("logger") = manager.attr("get_logger")(m.attr("__name__"));
}

}  // namespace zp::python
