// The two component contracts of the package, the analyzer and the
// anonymizer: abstract classes on the core library's `Component` whose entry
// `execute` (and its older name `_run`) is a coroutine shell that hands the
// caller's keyword arguments to C++ at once.
#ifndef ZP_PYTHON_COMPONENT_CONTRACT_H_
#define ZP_PYTHON_COMPONENT_CONTRACT_H_

#include <pybind11/pybind11.h>

#include <initializer_list>
#include <string>

namespace zp::python {

namespace py = pybind11;

// What a contract class is made from, as the core library provides it.
struct ComponentParts {
  py::object component;  // the base class
  py::object main;       // marks the entry operation
  py::object abc_base;   // abc.ABC
};

// Returns the parts, importing the core library. Needs the GIL.
ComponentParts LoadComponentParts();

// One contract: its abstract operations as Python source (decorated with
// `abc.abstractmethod`, `abc` imported), in the order the class lists them.
struct Contract {
  const char* class_name;
  const char* doc;
  std::string abstract_source;
  std::initializer_list<const char*> abstract_names;
};

// Makes the contract class in `m` (bound under its name) with the abstract
// operations, `execute` marked by `main`, and `_run`, both of which call
// `entry(self, kwargs)`. Returns the class. Needs the GIL.
py::object MakeContractClass(py::module_& m, const ComponentParts& parts, const Contract& contract,
                             py::cpp_function entry);

// Throws ValueError with `message` unless `kwargs[key]` is a str that is not
// blank.
void RequireNonBlankString(const py::dict& kwargs, const char* key, const char* message);

// Returns `value` as Python writes a float literal (shortest round trip).
std::string PythonFloatLiteral(double value);

}  // namespace zp::python

#endif  // ZP_PYTHON_COMPONENT_CONTRACT_H_
