// The extension's entry point: multi-phase initialisation whose one execution
// step runs the top package's body.
#include <Python.h>

#include <cstring>
#include <exception>

#include "errors.h"
#include "modules.h"

namespace {

// The boundary with the C API: an error leaves as a set Python error and -1.
int ExecTopPackage(PyObject* module) {
  try {
    zp::python::RegisterErrorTranslation();
    auto m = pybind11::reinterpret_borrow<pybind11::module_>(module);
    zp::python::TopPackageBody(m);
    return 0;
  } catch (pybind11::error_already_set& e) {
    e.restore();
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_ImportError, e.what());
  }
  return -1;
}

PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&ExecTopPackage)},
    {0, nullptr},
};

PyModuleDef kDefinition = {
    PyModuleDef_HEAD_INIT,
    "zuvo_privacy",  // replaced by the package context when imported under another name
    nullptr,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit_zuvo_privacy() {
  const char* context = _Py_PackageContext;
  if (context && std::strcmp(context, "zuvo_privacy") != 0) {
    // Lives as long as the process: the definition keeps pointing at it.
    kDefinition.m_name = strdup(context);
  }
  kDefinition.m_slots = kSlots;
  return PyModuleDef_Init(&kDefinition);
}
