// The conversion of std::string to and from Python for the whole binding.
//
// A Python `str` may hold lone surrogates, which strict UTF-8 cannot carry,
// so pybind11's own caster refuses such a value ("Unable to cast", or an
// argument mismatch) and fails on the way back (UnicodeDecodeError). This
// caster keeps them as their own three bytes, as Python's "surrogatepass"
// does and as Utf8()/ToPyStr() in convert.h do, so every string argument,
// attribute and result takes them and gives them back unchanged. Every other
// value converts exactly as before (bytes included).
//
// The build includes this header first in every source of the extension, so
// no source sees the strict caster and all agree on one definition.
#ifndef ZP_PYTHON_STR_CASTER_H_
#define ZP_PYTHON_STR_CASTER_H_

#include <pybind11/pybind11.h>

#include <string>
#include <utility>

namespace pybind11::detail {

template <>
class type_caster<std::string> {
 public:
  // Takes a `str` (lone surrogates kept) or what pybind11 takes otherwise.
  bool load(handle src, bool convert) {
    if (!src || !PyUnicode_Check(src.ptr())) {
      string_caster<std::string> other;
      if (!other.load(src, convert)) return false;
      value = std::move(static_cast<std::string&>(other));
      return true;
    }
    Py_ssize_t size = -1;
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(src.ptr(), &size)) {
      value.assign(utf8, static_cast<size_t>(size));
      return true;
    }
    PyErr_Clear();
    PyObject* bytes = PyUnicode_AsEncodedString(src.ptr(), "utf-8", "surrogatepass");
    if (!bytes) {
      PyErr_Clear();
      return false;
    }
    value.assign(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    return true;
  }

  // Gives a `str`; encoded surrogates come back as the surrogates.
  static handle cast(const std::string& src, return_value_policy, handle) {
    PyObject* s =
        PyUnicode_DecodeUTF8(src.data(), static_cast<Py_ssize_t>(src.size()), "surrogatepass");
    if (!s) throw error_already_set();
    return s;
  }

  PYBIND11_TYPE_CASTER(std::string, const_name(PYBIND11_STRING_NAME));
};

}  // namespace pybind11::detail

#endif  // ZP_PYTHON_STR_CASTER_H_
