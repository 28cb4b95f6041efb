// The few operations that must be Python coroutine functions or abstract
// methods, which C++ cannot define: each shell is a line or two of Python that
// calls C++ at once. Nothing else of the system is Python source.
#ifndef ZP_PYTHON_SHELLS_H_
#define ZP_PYTHON_SHELLS_H_

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace zp::python {

namespace py = pybind11;

// Runs `source` with `globals` (the C++ callables it refers to) and returns
// the namespace it defined. `module_name` becomes the functions' __module__.
py::dict CompileShell(const char* source, py::dict globals, const std::string& module_name);

// Makes the class `name` from `bases` and the namespace `ns` with the
// metaclass of the first base, sets its module and binds it in `m`.
py::object MakeClass(py::module_& m, std::string_view name, py::tuple bases, py::dict ns);

// Returns `f` as a method for a class namespace: Python binds `self` to it.
py::object Method(py::cpp_function f);
// Returns `f` as a static method, and as a class method.
py::object StaticMethod(py::cpp_function f);
py::object ClassMethod(py::cpp_function f);

}  // namespace zp::python

#endif  // ZP_PYTHON_SHELLS_H_
