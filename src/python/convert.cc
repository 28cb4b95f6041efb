#include "convert.h"

#include <variant>

namespace zp::python {

std::u32string ToCodePoints(py::handle text) {
  if (!PyUnicode_Check(text.ptr())) throw py::type_error("text must be a str");
  PyObject* s = text.ptr();
  const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
  std::u32string out(static_cast<size_t>(n), U'\0');
  const int kind = PyUnicode_KIND(s);
  const void* data = PyUnicode_DATA(s);
  switch (kind) {
    case PyUnicode_1BYTE_KIND: {
      const auto* p = static_cast<const Py_UCS1*>(data);
      for (Py_ssize_t i = 0; i < n; ++i) out[i] = p[i];
      break;
    }
    case PyUnicode_2BYTE_KIND: {
      const auto* p = static_cast<const Py_UCS2*>(data);
      for (Py_ssize_t i = 0; i < n; ++i) out[i] = p[i];
      break;
    }
    default: {
      const auto* p = static_cast<const Py_UCS4*>(data);
      for (Py_ssize_t i = 0; i < n; ++i) out[i] = p[i];
      break;
    }
  }
  return out;
}

py::str ToPyStr(std::u32string_view text) {
  PyObject* s = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text.data(),
                                          static_cast<Py_ssize_t>(text.size()));
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

py::str ToPyStr(std::string_view utf8) { return py::str(utf8.data(), utf8.size()); }

analysis::MetadataValue ToMetadataValue(py::handle value) {
  if (PyBool_Check(value.ptr())) return value.cast<bool>();
  if (PyLong_Check(value.ptr())) return value.cast<int64_t>();
  if (PyFloat_Check(value.ptr())) return value.cast<double>();
  if (PyUnicode_Check(value.ptr())) return value.cast<std::string>();
  throw py::type_error("recognition metadata values must be bool, int, float or str");
}

py::object FromMetadataValue(const analysis::MetadataValue& value) {
  return std::visit([](const auto& v) -> py::object { return py::cast(v); }, value);
}

analysis::RecognitionMetadata ToMetadata(py::handle mapping) {
  analysis::RecognitionMetadata out;
  if (mapping.is_none()) return out;
  if (py::isinstance<analysis::RecognitionMetadata>(mapping)) {
    return mapping.cast<analysis::RecognitionMetadata>();
  }
  if (!PyDict_Check(mapping.ptr())) {
    throw py::type_error("recognition_metadata must be a dict or None");
  }
  for (auto item : py::reinterpret_borrow<py::dict>(mapping)) {
    out.Set(py::cast<std::string>(item.first), ToMetadataValue(item.second));
  }
  return out;
}

std::optional<std::vector<std::string>> ToOptionalStrings(py::handle list) {
  if (list.is_none()) return std::nullopt;
  std::vector<std::string> out;
  for (auto item : list) {
    if (!PyUnicode_Check(item.ptr())) throw py::type_error("expected a list of str");
    out.push_back(item.cast<std::string>());
  }
  return out;
}

std::vector<std::string> ToStrings(py::handle list) {
  return ToOptionalStrings(list).value_or(std::vector<std::string>{});
}

std::vector<analysis::RecognizerResult> ToResults(py::handle list) {
  std::vector<analysis::RecognizerResult> out;
  if (list.is_none()) return out;
  for (auto item : list) out.push_back(item.cast<analysis::RecognizerResult>());
  return out;
}

}  // namespace zp::python
