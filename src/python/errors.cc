#include "errors.h"

#include <exception>
#include <mutex>
#include <string_view>

#include "analysis/nlp_configuration.h"
#include "convert.h"
#include "remote/answer.h"

namespace zp::python {
namespace {

// Handles the core's own exception types; every other exception goes on to
// pybind11's standard translation. Messages may hold a caller's value with
// lone surrogates, so they are decoded as the binding's strings are.
void TranslateCoreError(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const remote::MissingMemberError& e) {
    PyErr_SetObject(PyExc_KeyError, ToPyStr(std::string_view(e.key())).ptr());
  } catch (const remote::AnswerShapeError& e) {
    PyErr_SetObject(PyExc_TypeError, ToPyStr(std::string_view(e.what())).ptr());
  } catch (const analysis::ModelNotLoadableError& e) {
    PyErr_SetObject(PyExc_OSError, ToPyStr(std::string_view(e.what())).ptr());
  }
}

}  // namespace

void RegisterErrorTranslation() {
  static std::once_flag once;
  std::call_once(once, [] { py::register_exception_translator(&TranslateCoreError); });
}

void Raise(py::handle type, const py::str& message) {
  PyErr_SetObject(type.ptr(), message.ptr());
  throw py::error_already_set();
}

void Raise(py::handle error) {
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

void RaiseFrom(py::handle type, const py::str& message, py::handle cause) {
  py::object error = type(message);
  error.attr("__cause__") = cause;  // also sets __suppress_context__
  if (!cause.is_none()) error.attr("__context__") = cause;
  PyErr_Restore(type.inc_ref().ptr(), error.release().ptr(), nullptr);
  throw py::error_already_set();
}

}  // namespace zp::python
