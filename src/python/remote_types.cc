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

remote::Json ToJson(py::handle value) {
  if (value.is_none()) return nullptr;
  if (PyBool_Check(value.ptr())) return value.ptr() == Py_True;
  if (PyLong_Check(value.ptr())) {
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0) {
      if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
      return static_cast<int64_t>(v);
    }
    return PyLong_AsDouble(value.ptr());  // too large for an offset either way
  }
  if (PyFloat_Check(value.ptr())) return PyFloat_AsDouble(value.ptr());
  if (PyUnicode_Check(value.ptr())) {
    return py::reinterpret_borrow<py::str>(value)
        .attr("encode")("utf-8", "surrogatepass")
        .cast<std::string>();
  }
  if (PyDict_Check(value.ptr())) {
    remote::Json out = remote::Json::object();
    for (auto [k, v] : py::reinterpret_borrow<py::dict>(value)) {
      out[py::str(k).cast<std::string>()] = ToJson(v);
    }
    return out;
  }
  if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr())) {
    remote::Json out = remote::Json::array();
    for (auto item : value) out.push_back(ToJson(item));
    return out;
  }
  throw py::type_error("the answer holds a value that JSON cannot hold");
}

py::object FromJson(const remote::Json& value) {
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
    case remote::Json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      PyObject* str =
          PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "surrogatepass");
      if (!str) throw py::error_already_set();
      return py::reinterpret_steal<py::object>(str);
    }
    case remote::Json::value_t::array: {
      py::list out;
      for (const auto& item : value) out.append(FromJson(item));
      return out;
    }
    case remote::Json::value_t::object: {
      py::dict out;
      for (const auto& [k, v] : value.items()) out[FromJson(remote::Json(k))] = FromJson(v);
      return out;
    }
    default:
      return py::none();
  }
}

}  // namespace zp::python
