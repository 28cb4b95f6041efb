/*
 * Keeps a process-wide table of private modules keyed by name, made with PyModule_New on first
 * request and never released, plus a separate list that holds other objects for the process's
 * life.
 */
#include "type_scope.h"

#include <map>
#include <string>

namespace zp::python {

namespace {

// Strong references that are never released; the GIL guards the table.
std::map<std::string, PyObject*, std::less<>>& Scopes() {
  // Made with new and never deleted, so the table is not destroyed at exit.
  static auto* scopes = new std::map<std::string, PyObject*, std::less<>>();
  return *scopes;
}

}  // namespace

py::module_ TypeScope(std::string_view name) {
  auto* scopes = &Scopes();
  if (auto it = scopes->find(name); it != scopes->end()) {
    // Borrowing leaves the table's reference in place; the returned object takes its own.
    return py::reinterpret_borrow<py::module_>(it->second);
  }
  const std::string key(name);
  PyObject* module = PyModule_New(key.c_str());
  if (!module) throw py::error_already_set();
  // The table keeps the new reference PyModule_New returned.
  scopes->emplace(key, module);
  return py::reinterpret_borrow<py::module_>(module);
}

void ForEachTypeScope(const std::function<void(py::handle)>& visit) {
  for (const auto& [name, module] : Scopes()) visit(module);
}

void KeepForProcess(py::handle object) {
  static PyObject* kept = [] {
    PyObject* list = PyList_New(0);
    if (!list) throw py::error_already_set();
    return list;
  }();
  if (PyList_Append(kept, object.ptr()) != 0) throw py::error_already_set();
}

}  // namespace zp::python
