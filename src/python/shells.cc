#include "shells.h"

#include <pybind11/eval.h>

#include "type_scope.h"

namespace zp::python {

py::dict CompileShell(const char* source, py::dict globals, const std::string& module_name) {
  globals["__name__"] = module_name;
  globals["__builtins__"] = py::module_::import("builtins");
  py::exec(source, globals);
  return globals;
}

py::object MakeClass(py::module_& m, std::string_view name, py::tuple bases, py::dict ns) {
  py::str class_name(name.data(), name.size());
  ns["__module__"] = m.attr("__name__");
  ns["__qualname__"] = class_name;
  py::object cls = py::type::of(bases[0])(class_name, bases, ns);
  KeepForProcess(cls);
  m.attr(class_name) = cls;
  return cls;
}

py::object Method(py::cpp_function f) {
  PyObject* method = PyInstanceMethod_New(f.ptr());
  if (!method) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(method);
}

py::object StaticMethod(py::cpp_function f) {
  return py::module_::import("builtins").attr("staticmethod")(f);
}

py::object ClassMethod(py::cpp_function f) {
  return py::module_::import("builtins").attr("classmethod")(f);
}

}  // namespace zp::python
