// The callables the binding hands to Python as functions and methods. A
// pybind11 function is a built-in: it has no settable qualified name and no
// signature that `inspect` can read. A routine wraps it and carries its name,
// qualified name, module, docstring and a signature made from its declared
// arguments (names, defaults, *args and **kwargs), binds `self` like a Python
// function when placed in a class, and calls the wrapped function directly.
#ifndef ZP_PYTHON_ROUTINES_H_
#define ZP_PYTHON_ROUTINES_H_

#include <pybind11/pybind11.h>

#include <functional>
#include <string_view>

namespace zp::python {

namespace py = pybind11;

// Returns a routine that calls `impl` (a pybind11 function) and is known as
// `name` of `owner` (a class or a module): qualified name `Owner.name` for a
// class, `name` for a module. The signature and docstring are those of
// `declared`, a pybind11 function, when given (a wrapper that forwards
// *args and **kwargs to it), else those of `impl`. Needs the GIL.
py::object MakeRoutine(py::handle impl, py::handle owner, std::string_view name,
                       py::handle declared = py::handle());

// Returns whether the class entry `entry` is `recorded` (an entry read before
// the class was described) or the routine that describing made of it: either
// may be held by an instance method. Needs the GIL.
bool IsEntryOf(py::handle entry, py::handle recorded);

// Replaces `cls.__init__` by one that runs the current one with the caller's
// arguments and then `after(self)`; name, qualified name and signature stay
// those of the current one. Needs the GIL.
void ExtendInit(py::handle cls, std::function<void(py::object self)> after);

// Gives every public method of `cls` (and `__init__`) its name, qualified name
// and signature: pybind11 functions in the class namespace, plain or held by
// staticmethod or classmethod, become routines, and Python functions defined
// outside the class get the class's qualified name. Entries already described
// are left alone. Needs the GIL.
void DescribeClass(py::handle cls);

// The same for a module after its body ran: its own public pybind11 functions
// become routines, every class of the package it binds is described, and so
// is every class of the private type scopes not seen before. Needs the GIL.
void DescribeModule(py::module_& module);

}  // namespace zp::python

#endif  // ZP_PYTHON_ROUTINES_H_
