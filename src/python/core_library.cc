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

}  // namespace zp::python
