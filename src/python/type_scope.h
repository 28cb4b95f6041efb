// Where the binding makes its own Python types. A pybind11 type that dies is
// dropped from pybind11's registry, and its instances can no longer be made:
// so every type the binding makes is held for the life of the process, not
// by a module object that may be thrown away.
#ifndef ZP_PYTHON_TYPE_SCOPE_H_
#define ZP_PYTHON_TYPE_SCOPE_H_

#include <pybind11/pybind11.h>

#include <functional>
#include <string_view>

namespace zp::python {

namespace py = pybind11;

// Returns the private module called `name`, made on first use and held for
// the life of the process; types made in it live as long. Not registered in
// sys.modules. Needs the GIL.
py::module_ TypeScope(std::string_view name);

// Calls `visit` with each private module made so far. Needs the GIL.
void ForEachTypeScope(const std::function<void(py::handle)>& visit);

// Holds `object` (a class made at run time) for the life of the process.
// Needs the GIL.
void KeepForProcess(py::handle object);

}  // namespace zp::python

#endif  // ZP_PYTHON_TYPE_SCOPE_H_
