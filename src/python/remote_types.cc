// Python binding of the engine's RemoteRecognizer (subclassable; a subclass
// implements analyze), and the JSON conversions of the remote recognizers.
#include "remote_types.h"

#include <pybind11/gil_safe_call_once.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "convert.h"
#include "engine_types.h"
#include "remote/remote_recognizer.h"
#include "routines.h"
#include "type_scope.h"

namespace zp::python {
namespace {

using analysis::AnalyzeOptions;
using analysis::EntityRecognizer;
using analysis::NlpArtifacts;
using analysis::RecognizerResult;
using analysis::Subject;
using remote::RemoteRecognizer;
using namespace pybind11::literals;

// The engine reaches a subclass's `analyze` (and its own
// `enhance_using_context`, when it has one) through Python.
class PyRemoteRecognizer : public RemoteRecognizer, public py::trampoline_self_life_support {
 public:
  using RemoteRecognizer::RemoteRecognizer;

  bool overrides_enhance = false;

  std::vector<RecognizerResult> Analyze(const Subject& subject,
                                        const std::vector<std::string>& entities,
                                        const NlpArtifacts* artifacts,
                                        const AnalyzeOptions&) override {
    py::gil_scoped_acquire gil;
    py::object self =
        py::cast(static_cast<const RemoteRecognizer*>(this), py::return_value_policy::reference);
    return ToResults(self.attr("analyze")("text"_a = SubjectText(subject),
                                          "entities"_a = py::cast(entities),
                                          "nlp_artifacts"_a = ToPyArtifacts(artifacts, subject)));
  }

  std::vector<RecognizerResult> EnhanceUsingContext(
      const Subject& subject, std::vector<RecognizerResult> raw,
      const std::vector<RecognizerResult>& others, const NlpArtifacts* artifacts,
      const std::vector<std::string>& context) override {
    if (!overrides_enhance) return raw;
    py::gil_scoped_acquire gil;
    py::object self =
        py::cast(static_cast<const RemoteRecognizer*>(this), py::return_value_policy::reference);
    std::vector<RecognizerResult> other_copy = others;
    return ToResults(self.attr("enhance_using_context")(
        "text"_a = SubjectText(subject),
        "raw_recognizer_results"_a = ResultsToPython(std::move(raw)),
        "other_raw_recognizer_results"_a = ResultsToPython(std::move(other_copy)),
        "nlp_artifacts"_a = ToPyArtifacts(artifacts, subject), "context"_a = py::cast(context)));
  }
};

RemoteTypes Create() {
  const EngineTypes& engine = Engine();
  py::module_ scope = TypeScope("zuvo_privacy._engine");
  RemoteTypes t;
  py::classh<RemoteRecognizer, EntityRecognizer, PyRemoteRecognizer> remote(
      scope, "RemoteRecognizer",
      "Base of recognizers that ask a remote service; subclass it and implement analyze.");
  remote.def(py::init([](py::handle supported_entities, std::optional<std::string> name,
                         std::string supported_language, std::string version, py::handle context) {
               return std::make_unique<PyRemoteRecognizer>(
                   ToStrings(supported_entities), name.value_or(""), std::move(supported_language),
                   std::move(version), ToStrings(context));
             }),
             "supported_entities"_a, "name"_a = py::none(),
             "supported_language"_a = EntityRecognizer::kDefaultLanguage,
             "version"_a = EntityRecognizer::kDefaultVersion, "context"_a = py::none());
  // As for every recognizer: the class name when no name is given, then `load`.
  py::object base = engine.entity_recognizer;
  ExtendInit(remote, [base](py::object self) {
    auto& r = self.cast<RemoteRecognizer&>();
    py::object type = py::type::of(self);
    if (r.name().empty()) r.set_name(type.attr("__name__").cast<std::string>());
    if (auto* side = dynamic_cast<PyRemoteRecognizer*>(&r)) {
      side->overrides_enhance =
          type.attr("enhance_using_context").ptr() != base.attr("enhance_using_context").ptr();
    }
    self.attr("load")();
    r.set_is_loaded(true);
  });
  t.remote_recognizer = remote;
  return t;
}

}  // namespace

const RemoteTypes& Remote() {
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<RemoteTypes> storage;
  return storage.call_once_and_store_result(Create).get_stored();
}

namespace {

[[noreturn]] void RaiseTooDeep() { throw py::type_error(remote::AnswerTooDeepError().what()); }

remote::Json IntToJson(py::handle value) {
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow == 0) return static_cast<int64_t>(v);
  if (overflow > 0) {
    const unsigned long long u = PyLong_AsUnsignedLongLong(value.ptr());
    if (!(u == static_cast<unsigned long long>(-1) && PyErr_Occurred())) {
      return static_cast<uint64_t>(u);
    }
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
    PyErr_Clear();
  }
  // Beyond 64 bits: kept exactly, in hexadecimal (which has no digit limit).
  PyObject* hex = PyNumber_ToBase(value.ptr(), 16);
  if (!hex) throw py::error_already_set();
  return remote::BigInteger(Utf8(py::reinterpret_steal<py::object>(hex)));
}

remote::Json ToJsonAt(py::handle value, int depth) {
  if (value.is_none()) return nullptr;
  if (PyBool_Check(value.ptr())) return value.ptr() == Py_True;
  if (PyLong_Check(value.ptr())) return IntToJson(value);
  if (PyFloat_Check(value.ptr())) {
    const double v = PyFloat_AsDouble(value.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return v;
  }
  if (PyUnicode_Check(value.ptr())) return Utf8(value);
  const bool is_dict = PyDict_Check(value.ptr());
  if (!is_dict && !PyList_Check(value.ptr()) && !PyTuple_Check(value.ptr())) {
    throw py::type_error("the answer holds a value that JSON cannot hold");
  }
  // Also ends a value that holds itself.
  if (depth >= remote::kMaxAnswerDepth) RaiseTooDeep();
  if (is_dict) {
    remote::Json out = remote::Json::object();
    for (auto [k, v] : py::reinterpret_borrow<py::dict>(value)) {
      out[Utf8(PyUnicode_Check(k.ptr()) ? py::reinterpret_borrow<py::object>(k) : py::str(k))] =
          ToJsonAt(v, depth + 1);
    }
    return out;
  }
  remote::Json out = remote::Json::array();
  for (auto item : value) out.push_back(ToJsonAt(item, depth + 1));
  return out;
}

py::object FromJsonAt(const remote::Json& value, int depth) {
  switch (value.type()) {
    case remote::Json::value_t::null:
      return py::none();
    case remote::Json::value_t::boolean:
      return py::bool_(value.get<bool>());
    case remote::Json::value_t::number_integer:
      return py::int_(value.get<int64_t>());
    case remote::Json::value_t::number_unsigned:
      return py::int_(value.get<uint64_t>());
    case remote::Json::value_t::number_float:
      return py::float_(value.get<double>());
    case remote::Json::value_t::string:
      return ToPyStr(std::string_view(value.get_ref<const std::string&>()));
    case remote::Json::value_t::binary: {
      if (auto big = remote::AsBigInteger(value)) {
        const std::string text(*big);
        PyObject* v = PyLong_FromString(text.c_str(), nullptr, 0);
        if (!v) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(v);
      }
      const auto& b = value.get_binary();
      return py::bytes(reinterpret_cast<const char*>(b.data()), b.size());
    }
    case remote::Json::value_t::array: {
      if (depth >= remote::kMaxAnswerDepth) RaiseTooDeep();
      py::list out;
      for (const auto& item : value) out.append(FromJsonAt(item, depth + 1));
      return out;
    }
    case remote::Json::value_t::object: {
      if (depth >= remote::kMaxAnswerDepth) RaiseTooDeep();
      py::dict out;
      for (const auto& [k, v] : value.items()) {
        out[ToPyStr(std::string_view(k))] = FromJsonAt(v, depth + 1);
      }
      return out;
    }
    default:
      return py::none();
  }
}

}  // namespace

remote::Json ToJson(py::handle value) { return ToJsonAt(value, 0); }

py::object FromJson(const remote::Json& value) { return FromJsonAt(value, 0); }

}  // namespace zp::python
