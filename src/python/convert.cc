/*
 * Converts between Python objects and the core's C++ values: str to and from UTF-32 code points
 * and UTF-8, recognition metadata values and dicts, lists of strings, and lists of
 * RecognizerResult. Each function touches Python objects and so needs the GIL. Type mismatches
 * raise Python TypeError, and CPython failures are rethrown as error_already_set.
 */
#include "convert.h"

#include <type_traits>
#include <variant>

#include "models/model_text.h"

namespace zp::python {

// Reads the string's storage directly, so the result has exactly len(text) code points and any
// lone surrogates are kept as they are.
std::u32string ToCodePoints(py::handle text) {
  if (!PyUnicode_Check(text.ptr())) throw py::type_error("text must be a str");
  PyObject* s = text.ptr();
  const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
  const void* data = PyUnicode_DATA(s);
  // Widened in one pass, with no zeroing of the string first.
  switch (PyUnicode_KIND(s)) {
    case PyUnicode_1BYTE_KIND: {
      const auto* p = static_cast<const Py_UCS1*>(data);
      return std::u32string(p, p + n);
    }
    case PyUnicode_2BYTE_KIND: {
      const auto* p = static_cast<const Py_UCS2*>(data);
      return std::u32string(p, p + n);
    }
    // A Python str stores its characters as 1, 2 or 4 bytes each, so this branch handles the
    // 4-byte kind.
    default: {
      const auto* p = static_cast<const Py_UCS4*>(data);
      return std::u32string(p, p + n);
    }
  }
}

namespace {

template <typename Unit>
void Narrow(std::u32string_view text, Unit* out) {
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<Unit>(text[i]);
}

}  // namespace

// For example, "aé" ORs 0x61 and 0xE9 to 0xE9, which is below 0x100 and gives a 1-byte string.
// PyUnicode_New only needs a maximum at least as large as the largest code point.
py::str ToPyStr(std::u32string_view text) {
  // The OR of the code points crosses 0x80, 0x100 and 0x10000 exactly when
  // the largest does, so it names the string's kind; one vectorised pass
  // instead of a search for the largest and a copy.
  char32_t bits = 0;
  for (char32_t c : text) bits |= c;
  const Py_ssize_t size = static_cast<Py_ssize_t>(text.size());
  PyObject* s = nullptr;
  if (bits < 0x10000) {
    s = PyUnicode_New(size, static_cast<Py_UCS4>(bits));
    if (s && bits < 0x100) {
      Narrow(text, PyUnicode_1BYTE_DATA(s));
    } else if (s) {
      Narrow(text, PyUnicode_2BYTE_DATA(s));
    }
  } else {
    // char32_t and Py_UCS4 are both 32 bits wide, so the text's buffer is passed as 4-byte data
    // without conversion.
    s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text.data(), size);
  }
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// A non-str is returned unchanged. A str is returned as the same object when ToModelText reports
// no change, so no new string is built.
py::object ModelText(py::handle text) {
  const auto same = py::reinterpret_borrow<py::object>(text);
  if (!PyUnicode_Check(text.ptr())) return same;
  std::u32string t = ToCodePoints(text);
  if (!models::ToModelText(t)) return same;
  return ToPyStr(t);
}

std::string Utf8(py::handle text) {
  if (!PyUnicode_Check(text.ptr())) throw py::type_error("expected a str");
  // "surrogatepass" encodes lone surrogates instead of raising, so any str converts; the UTF-8
  // ToPyStr decodes them back the same way.
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogatepass");
  if (!bytes) throw py::error_already_set();
  std::string out(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return out;
}

py::str ToPyStr(std::string_view utf8) {
  PyObject* s =
      PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogatepass");
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

void RaiseWithText(py::handle type, std::string_view message) {
  // The message is decoded like any UTF-8 text and set as the exception value; pybind11 then
  // restores that error when error_already_set reaches Python.
  PyErr_SetObject(type.ptr(), ToPyStr(message).ptr());
  throw py::error_already_set();
}

analysis::MetadataValue ToMetadataValue(py::handle value) {
  // bool is a subclass of int in Python, so it must be tested first; otherwise True would be
  // stored as the integer 1.
  if (PyBool_Check(value.ptr())) return value.cast<bool>();
  if (PyLong_Check(value.ptr())) {
    // An int outside the range of long long raises OverflowError here.
    const long long v = PyLong_AsLongLong(value.ptr());
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return static_cast<int64_t>(v);
  }
  if (PyFloat_Check(value.ptr())) {
    const double v = PyFloat_AsDouble(value.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return v;
  }
  if (PyUnicode_Check(value.ptr())) return Utf8(value);
  throw py::type_error("recognition metadata values must be bool, int, float or str");
}

py::object FromMetadataValue(const analysis::MetadataValue& value) {
  return std::visit(
      [](const auto& v) -> py::object {
        // Strings are decoded with surrogatepass rather than cast, so text stored by Utf8 returns
        // to Python unchanged.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
          return ToPyStr(std::string_view(v));
        } else {
          return py::cast(v);
        }
      },
      value);
}

analysis::RecognitionMetadata ToMetadata(py::handle mapping) {
  analysis::RecognitionMetadata out;
  if (mapping.is_none()) return out;
  // A bound RecognitionMetadata is accepted as well as a dict and is returned as a copy.
  if (py::isinstance<analysis::RecognitionMetadata>(mapping)) {
    return mapping.cast<analysis::RecognitionMetadata>();
  }
  if (!PyDict_Check(mapping.ptr())) {
    throw py::type_error("recognition_metadata must be a dict or None");
  }
  for (auto item : py::reinterpret_borrow<py::dict>(mapping)) {
    if (!PyUnicode_Check(item.first.ptr())) {
      throw py::type_error("recognition_metadata keys must be str");
    }
    out.Set(Utf8(item.first), ToMetadataValue(item.second));
  }
  return out;
}

// None gives nullopt, which differs from an empty list. Any iterable is accepted, and the first
// item that is not a str raises TypeError with `message`.
std::optional<std::vector<std::string>> ToOptionalStrings(py::handle list, const char* message) {
  if (list.is_none()) return std::nullopt;
  std::vector<std::string> out;
  for (auto item : list) {
    if (!PyUnicode_Check(item.ptr())) throw py::type_error(message);
    out.push_back(Utf8(item));
  }
  return out;
}

std::vector<std::string> ToStrings(py::handle list, const char* message) {
  // Unlike ToOptionalStrings, None here becomes an empty list.
  return ToOptionalStrings(list, message).value_or(std::vector<std::string>{});
}

std::vector<analysis::RecognizerResult> ToResults(py::handle list) {
  std::vector<analysis::RecognizerResult> out;
  if (list.is_none()) return out;
  for (auto item : list) {
    // A copy shares the explanation as a Python reference would, so it must
    // be the finding's own first.
    auto& result = item.cast<analysis::RecognizerResult&>();
    analysis::OwnExplanation(result);
    out.push_back(result);
  }
  return out;
}

}  // namespace zp::python
