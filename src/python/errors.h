// The one translation of the core's typed exceptions into the Python
// exceptions callers see, and the binding's one set of helpers that raise a
// Python error of its own.
//
// The translation is registered once, when the top package runs. After that a
// shim lets a core exception pass: it reaches Python as the type below.
//
//   core exception                          Python type
//   remote::MissingMemberError              KeyError, of the member's key
//   remote::AnswerShapeError, ...TooDeep    TypeError
//   analysis::ModelNotLoadableError         OSError
//   std::invalid_argument, RegexError       ValueError    (pybind11's own)
//   std::out_of_range                       IndexError    (pybind11's own)
//   other std::exception, MatchError        RuntimeError  (pybind11's own)
#ifndef ZP_PYTHON_ERRORS_H_
#define ZP_PYTHON_ERRORS_H_

#include <pybind11/pybind11.h>

namespace zp::python {

namespace py = pybind11;

// Registers the translation of the table above, once per process; later calls
// do nothing. Needs the GIL.
void RegisterErrorTranslation();

// Raises `type(message)`.
[[noreturn]] void Raise(py::handle type, const py::str& message);

// Raises the exception instance `error` as it is.
[[noreturn]] void Raise(py::handle error);

// Raises `type(message)` with `cause` as its __cause__ (as `raise ... from
// cause`); a None cause hides the chain, as `raise ... from None` does.
[[noreturn]] void RaiseFrom(py::handle type, const py::str& message, py::handle cause);

}  // namespace zp::python

#endif  // ZP_PYTHON_ERRORS_H_
