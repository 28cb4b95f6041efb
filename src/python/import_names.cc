/*
 * Imports a module and reads one name from it; a missing name is raised as ImportError in the
 * interpreter's own "cannot import name 'X' from 'M'" wording.
 */
#include "import_names.h"

namespace zp::python {

py::object ImportFrom(const std::string& module, const char* name) {
  py::module_ mod = py::module_::import(module.c_str());
  if (!py::hasattr(mod, name)) {
    const std::string message =
        std::string("cannot import name '") + name + "' from '" + module + "'";
    PyErr_SetString(PyExc_ImportError, message.c_str());
    throw py::error_already_set();
  }
  return mod.attr(name);
}

}  // namespace zp::python
