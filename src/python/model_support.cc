/*
 * Provides the pieces that model-recognizer modules share: the engine types bound into a module,
 * explanation and result objects built through the engine's constructors, the common methods of a
 * recognizer class, and loader settings read from arguments, configuration or a fall-back.
 * AddModelRecognizerExports checks which model libraries the interpreter can find without
 * importing any of them. It then installs a package-level __getattr__ that imports a recognizer's
 * module the first time its class is read and caches the class on the package. ModelLoadLock
 * creates one RLock on its first call and hands out that same lock afterwards.
 */
#include "model_support.h"

#include <pybind11/gil_safe_call_once.h>
#include <pybind11/stl.h>

#include <variant>
#include <vector>

#include "analysis_types.h"
#include "convert.h"
#include "core_library.h"
#include "engine_types.h"
#include "import_names.h"
#include "models/loader_settings.h"
#include "models/model_exports.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;

// Whether importing the top-level package `name` could succeed, without
// importing it. A finder that refuses the name counts as not finding it.
bool LibraryFound(std::string_view name) {
  py::str key = ToPyStr(name);
  py::dict modules = py::module_::import("sys").attr("modules");
  // A module already in sys.modules counts as found without asking the finders, but a None entry,
  // which blocks its import, counts as absent.
  if (modules.contains(key)) return !modules[key].is_none();
  py::object find_spec = py::module_::import("importlib.util").attr("find_spec");
  bool found = false;
  // An ImportError from find_spec, including ModuleNotFoundError, leaves found false; any other
  // Python error propagates.
  ImportErrorOf([&] { found = !find_spec(key).is_none(); });
  return found;
}

}  // namespace

void AddEngineNames(py::module_& m) {
  m.attr("AnalysisExplanation") = Engine().analysis_explanation;
  m.attr("EntityRecognizer") = Engine().entity_recognizer;
  m.attr("RecognizerResult") = Engine().recognizer_result;
  m.attr("NlpArtifacts") = Analysis().nlp_artifacts;
}

py::object ModelExplanation(py::handle self, py::handle score, py::handle text,
                            py::handle pattern) {
  // The recognizer name comes from the runtime class of self, so a subclass reports its own name.
  return Engine().analysis_explanation("recognizer"_a = py::type::of(self).attr("__name__"),
                                       "original_score"_a = score, "textual_explanation"_a = text,
                                       "pattern"_a = pattern);
}

py::object ModelResult(py::handle entity_type, py::handle start, py::handle end, py::handle score,
                       py::handle explanation) {
  return Engine().recognizer_result("entity_type"_a = entity_type, "start"_a = start, "end"_a = end,
                                    "score"_a = score, "analysis_explanation"_a = explanation);
}

void DefModelRecognizerBasics(py::module_ m, ClassNamespace& ns, ModelAnalysis analyze,
                              const ModelRecognizerDocs& docs) {
  Def(
      ns, "load", [](py::object) {}, "self"_a, docs.load);
  Def(
      ns, "get_supported_entities", [](py::object self) { return self.attr("supported_entities"); },
      "self"_a, docs.supported_entities);
  Def(
      ns, "analyze",
      [m, analyze](py::object self, py::object text, py::object entities, py::object) {
        return analyze(m, self, text, entities);
      },
      "self"_a, "text"_a, "entities"_a, "nlp_artifacts"_a = py::none(), docs.analyze);
}

std::optional<std::string> TextOf(py::handle value) {
  // PyUnicode_Check also accepts str subclasses; bytes and every other type give nullopt instead
  // of raising.
  if (!PyUnicode_Check(value.ptr())) return std::nullopt;
  return value.cast<std::string>();
}

void AddModelRecognizerExports(py::module_& package, py::list& all) {
  const auto& names = models::kModelLibraries;
  // The plan receives one found flag for each of the first three entries of kModelLibraries, in
  // that order.
  const models::ModelExportPlan plan = models::PlanModelExports(
      {LibraryFound(names[0]), LibraryFound(names[1]), LibraryFound(names[2])});
  // The attribute is set only when the plan decided a value; otherwise the package does not have
  // it at all.
  if (plan.transformers_available) {
    package.attr("TRANSFORMERS_AVAILABLE") = py::bool_(*plan.transformers_available);
  }
  for (const auto& model : plan.exports) all.append(ToPyStr(model.name));
  for (auto message : plan.info_messages) package.attr("logger").attr("info")(ToPyStr(message));

  const std::string package_name = package.attr("__name__").cast<std::string>();
  // The module is looked up on each call rather than captured, so that it
  // does not keep itself alive through its own __getattr__.
  package.attr("__getattr__") = py::cpp_function(
      [package_name, exports = plan.exports](const std::string& name) -> py::object {
        for (const auto& model : exports) {
          if (model.name != name) continue;
          py::object cls = ImportFrom(package_name + "." + std::string(model.module), name.c_str());
          // Once the class is stored as a real attribute, later reads of this name find it
          // directly and never reach __getattr__ again.
          py::module_::import(package_name.c_str()).attr(name.c_str()) = cls;
          return cls;
        }
        // An unknown name raises the same AttributeError message a plain module gives, so hasattr
        // and from-imports behave as usual.
        throw py::attribute_error("module '" + package_name + "' has no attribute '" + name + "'");
      },
      py::name("__getattr__"), "name"_a,
      "Returns a model recognizer class, importing its module on first use.");
}

py::dict OptimizationDict(const models::OptimizationFlags& flags) {
  return py::dict("fp16"_a = flags.fp16, "quantization"_a = flags.quantization,
                  "onnx_optimization"_a = flags.onnx_optimization,
                  "mps_acceleration"_a = flags.mps_acceleration);
}

bool ImportTransformersNames(py::module_& m, std::initializer_list<const char*> names) {
  py::object transformers;
  // On ImportError each requested name is bound to None, which lets later module code test for it
  // instead of failing on a missing attribute.
  if (ImportErrorOf([&] { transformers = py::module_::import("transformers"); })) {
    for (const char* name : names) m.attr(name) = py::none();
    return false;
  }
  for (const char* name : names) m.attr(name) = transformers.attr(name);
  return true;
}

py::object ModelLoadLock() {
  // The RLock is created once even when several threads race through their first call, and every
  // call returns that same lock.
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<py::object> storage;
  return storage
      .call_once_and_store_result([] { return py::module_::import("threading").attr("RLock")(); })
      .get_stored();
}

py::object ToPyValue(const models::SettingData& value) {
  py::object out = py::cast(value);
  // A mapping arrives as its pairs, in order.
  return std::holds_alternative<models::TextPairs>(value) ? py::dict(out) : out;
}

py::object SettingValue(const models::LoaderSetting& setting, py::handle arguments,
                        py::handle configuration) {
  py::str key = ToPyStr(setting.key);
  const bool in_arguments = py::reinterpret_borrow<py::object>(arguments).contains(key);
  // The configuration is consulted only for kIfPresent settings; for any other setting
  // in_configuration stays false and the mapping is never read.
  const bool in_configuration = setting.configuration == models::ConfigurationUse::kIfPresent &&
                                py::reinterpret_borrow<py::object>(configuration).contains(key);
  switch (models::SourceOf(setting, in_arguments, in_configuration)) {
    case models::SettingSource::kArgument:
      return arguments[key];
    case models::SettingSource::kConfiguration:
      return configuration[key];
    case models::SettingSource::kFallback:
      break;
  }
  // The kFallback case breaks out of the switch to reach this line, which builds a new Python
  // object from the setting's fall-back data.
  return ToPyValue(models::FallbackOf(setting));
}

}  // namespace zp::python
