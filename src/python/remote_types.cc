// The JSON conversions of the remote recognizers, between the Python values
// of a decoded answer and the core's answer documents.
#include "remote_types.h"

#include <string>
#include <vector>

#include "convert.h"

namespace zp::python {
namespace {

// Tells `builder` the integer `value`.
void AddInt(py::handle value, remote::AnswerBuilder& builder) {
  // The signed conversion is tried first, and on a misfit it sets `overflow` to +1 or -1 rather
  // than raising. For example, 2**63 sets +1 and is sent as Unsigned, while -2**63-1 sets -1 and
  // goes straight to the hexadecimal text.
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  // -1 is also a valid result, so only a pending Python error tells a failure apart from the value
  // -1.
  if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow == 0) return builder.Integer(static_cast<int64_t>(v));
  if (overflow > 0) {
    const unsigned long long u = PyLong_AsUnsignedLongLong(value.ptr());
    // The same ambiguity holds here: 2**64-1 converts to all ones, so the pending error decides.
    if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred())) {
      return builder.Unsigned(static_cast<uint64_t>(u));
    }
    // An OverflowError only means the value is at least 2**64, so it is cleared and the
    // hexadecimal path runs; any other error propagates.
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
    PyErr_Clear();
  }
  // Beyond 64 bits: kept exactly, in hexadecimal (which has no digit limit).
  PyObject* hex = PyNumber_ToBase(value.ptr(), 16);
  if (!hex) throw py::error_already_set();
  builder.BigInteger(Utf8(py::reinterpret_steal<py::object>(hex)));
}

// The builder refuses a value nested too deeply, which also ends one that
// holds itself.
void Add(py::handle value, remote::AnswerBuilder& builder) {
  if (value.is_none()) return builder.Null();
  // bool is checked before int because bool subclasses int; otherwise True would arrive as Integer
  // 1.
  if (PyBool_Check(value.ptr())) return builder.Bool(value.ptr() == Py_True);
  if (PyLong_Check(value.ptr())) return AddInt(value, builder);
  if (PyFloat_Check(value.ptr())) {
    const double v = PyFloat_AsDouble(value.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return builder.Float(v);
  }
  if (PyUnicode_Check(value.ptr())) return builder.String(Utf8(value));
  if (PyDict_Check(value.ptr())) {
    builder.StartObject();
    // A key that is not a str is converted with str(), so the key 1 becomes "1"; keys reach the
    // builder in the dict's iteration order.
    for (auto [k, v] : py::reinterpret_borrow<py::dict>(value)) {
      builder.Key(
          Utf8(PyUnicode_Check(k.ptr()) ? py::reinterpret_borrow<py::object>(k) : py::str(k)));
      Add(v, builder);
    }
    return builder.End();
  }
  // Only lists and tuples remain as arrays, and a tuple comes back from FromAnswer as a list.
  if (!PyList_Check(value.ptr()) && !PyTuple_Check(value.ptr())) {
    throw py::type_error("the answer holds a value that JSON cannot hold");
  }
  builder.StartArray();
  for (auto item : value) Add(item, builder);
  builder.End();
}

// Makes the Python values of an answer, as json.loads would give them.
class PythonValues final : public remote::AnswerVisitor {
 public:
  void Null() override { Put(py::none()); }
  void Bool(bool value) override { Put(py::bool_(value)); }
  void Integer(int64_t value) override { Put(py::int_(value)); }
  void Unsigned(uint64_t value) override { Put(py::int_(value)); }
  void Float(double value) override { Put(py::float_(value)); }
  void BigInteger(std::string_view text) override {
    const std::string digits(text);
    // Base 0 lets the "0x" or "-0x" prefix written by AddInt choose the base.
    PyObject* v = PyLong_FromString(digits.c_str(), nullptr, 0);
    if (!v) throw py::error_already_set();
    Put(py::reinterpret_steal<py::object>(v));
  }
  void String(std::string_view utf8) override { Put(ToPyStr(utf8)); }
  void StartArray() override { Open(py::list()); }
  void StartObject() override { Open(py::dict()); }
  void Key(std::string_view utf8) override { key_ = ToPyStr(utf8); }
  void End() override { open_.pop_back(); }

  // Moves the root out, so it gives the value only once.
  py::object Take() { return std::move(root_); }

 private:
  // With no container open, the value is the whole answer. In an array it is appended; in an
  // object it is stored under the key from the Key call that came just before it.
  void Put(py::object value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (PyList_Check(open_.back().ptr())) {
      if (PyList_Append(open_.back().ptr(), value.ptr()) != 0) throw py::error_already_set();
    } else if (PyDict_SetItem(open_.back().ptr(), key_.ptr(), value.ptr()) != 0) {
      throw py::error_already_set();
    }
  }
  void Open(py::object container) {
    // The container goes into its parent before it is pushed; pushing first would make Put store
    // the container inside itself.
    Put(container);
    open_.push_back(std::move(container));
  }

  // None until the first value arrives, so an answer that yields nothing reads back as None.
  py::object root_ = py::none();
  std::vector<py::object> open_;
  py::object key_;
};

}  // namespace

remote::Answer ToAnswer(py::handle value) {
  remote::AnswerBuilder builder;
  Add(value, builder);
  return builder.Finish();
}

py::object FromAnswer(const remote::Answer& answer) {
  PythonValues values;
  remote::VisitAnswer(answer, values);
  return values.Take();
}

}  // namespace zp::python
