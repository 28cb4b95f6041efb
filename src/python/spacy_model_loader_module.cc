// zuvo_privacy.pii_detector.utils.spacy_model_loader: making sure a language
// pipeline loads, installing its package with uv or pip when it does not.
//
// The checks, the retry, the installer choice, the commands and the messages
// are the core's (src/core/models/model_provisioning.h); this file runs what
// the core decides. Everything here drives Python (subprocess, shutil,
// importlib, logging, threading), so the GIL is held throughout; the calls
// that block (child processes, pauses, the install lock) release it
// themselves.
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "errors.h"
#include "models/model_provisioning.h"
#include "modules.h"
#include "nlp/pipeline.h"
#include "nlp_types.h"
#include "python_lock.h"
#include "routines.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
using models::Installer;
using models::LoadStep;
using models::MissingModelCaller;

constexpr char kModuleName[] = "zuvo_privacy.pii_detector.utils.spacy_model_loader";
constexpr std::string_view kModuleDoc =
    "Utility for loading and auto-installing spaCy models.\n\n"
    "Loads a language pipeline by model name and, when it is missing, installs its\n"
    "package into the running interpreter's environment with uv or pip.\n";
constexpr char kInstallLockAttr[] = "_install_lock";
constexpr char kLoadedModelsAttr[] = "_loaded_models";

py::object Import(const char* name) { return py::module_::import(name); }

void Log(const char* level, const std::string& message) {
  Import("logging").attr("getLogger")(kModuleName).attr(level)(ToPyStr(message));
}

// The text of `value` when it is an ASCII str; the ASCII test comes first, as
// a lone surrogate could not be converted.
std::optional<std::string> AsciiText(py::handle value) {
  if (!py::isinstance<py::str>(value) || !value.attr("isascii")().cast<bool>()) {
    return std::nullopt;
  }
  return value.cast<std::string>();
}

std::string CheckedName(py::handle value) { return models::CheckedModelName(AsciiText(value)); }
std::string CheckedVersion(py::handle value) {
  return models::CheckedModelVersion(AsciiText(value));
}

// --- Commands ---

// The words of `command`, with the uv that was found (when it is needed), this
// interpreter and the package's address `url`.
py::list Command(const std::vector<models::CommandArg>& command, const py::object& uv,
                 std::string_view url = {}) {
  const std::string uv_path = uv.is_none() ? std::string() : Utf8(uv);
  const std::string python = Utf8(Import("sys").attr("executable"));
  return py::cast(models::SpellCommand(command, {uv_path, python, url}));
}

bool ExitedWithZero(const py::object& completed_process) {
  py::object status = completed_process.attr("returncode");
  return status.equal(py::int_(0));
}

// Returns whether the probe runs and exits with status 0. A hung or missing uv
// counts as "no".
bool UvProbeSucceeds(const py::object& uv) {
  py::object subprocess = Import("subprocess");
  try {
    return ExitedWithZero(
        subprocess.attr("run")(Command(models::ProbeCommand(), uv), "capture_output"_a = true,
                               "timeout"_a = models::kProbeTimeoutSeconds, "check"_a = false));
  } catch (py::error_already_set& e) {
    if (e.matches(subprocess.attr("TimeoutExpired")) || e.matches(PyExc_FileNotFoundError)) {
      return false;
    }
    throw;
  }
}

// Returns the full path of uv when the interpreter runs in an environment that
// uv manages, so the install runs the very executable that was tested.
std::optional<py::object> UvEnvironmentExecutable() {
  py::object uv = Import("shutil").attr("which")("uv");
  models::UvSigns signs;
  signs.uv_found = !uv.is_none();
  signs.uv_virtual_env = py::bool_(Import("os").attr("environ").attr("get")("UV_VIRTUAL_ENV"));
  const std::string prefix = Utf8(py::str(Import("sys").attr("prefix")));
  signs.prefix = prefix;
  const models::UvVerdict verdict = models::JudgeUv(signs);
  if (verdict == models::UvVerdict::kYes) return uv;
  if (verdict == models::UvVerdict::kProbe && UvProbeSucceeds(uv)) return uv;
  return std::nullopt;
}

void InstallModel(const std::string& name, const std::string& version) {
  const std::optional<py::object> uv = UvEnvironmentExecutable();
  const Installer installer = uv ? Installer::kUv : Installer::kPip;
  Log("info", models::InstallingMessage(installer, name, version));
  py::list command = Command(models::InstallCommand(installer), uv.value_or(py::none()),
                             models::ModelUrl(name, version));
  py::object subprocess = Import("subprocess");
  py::object result;
  try {
    result =
        subprocess.attr("run")(command, "capture_output"_a = true, "text"_a = true,
                               "timeout"_a = models::kInstallTimeoutSeconds, "check"_a = false);
  } catch (py::error_already_set& e) {
    if (!e.matches(subprocess.attr("TimeoutExpired"))) throw;
    RaiseFrom(PyExc_RuntimeError, ToPyStr(models::InstallTimedOutMessage(name, version)),
              e.value());
  }
  if (!ExitedWithZero(result)) {
    Raise(PyExc_RuntimeError, ToPyStr(models::InstallFailedMessage(
                                  name, version, Utf8(py::str(result.attr("stderr"))))));
  }
  Log("info", models::InstalledMessage(name, version));
}

// --- Loading ---

// Runs one step of a load attempt. Returns whether it gave the pipeline; a
// failure the core calls curable is kept in `last_err`, any other propagates.
template <typename Step>
bool RunStep(LoadStep step, Step run, py::object& pipeline, py::object& last_err) {
  try {
    pipeline = run();
    return true;
  } catch (py::error_already_set& e) {
    models::LoadErrorClasses classes;
    classes.os_error = e.matches(PyExc_OSError);
    classes.import_error = e.matches(PyExc_ImportError);
    classes.attribute_error = e.matches(PyExc_AttributeError);
    if (!models::IsCurable(step, classes)) throw;
    last_err = e.value();
    return false;
  }
}

// spaCy is imported here, when a model is first needed, not with the module:
// the import alone takes longer than everything else the package loads.
py::object LoadByName(const std::string& name) { return Import("spacy").attr("load")(name); }

py::object LoadModelPackage(const std::string& name) {
  py::object importlib = Import("importlib");
  importlib.attr("invalidate_caches")();
  return importlib.attr("import_module")(name).attr("load")();
}

// The models this process has loaded, by name: a model loads in seconds, and
// the provisioning check and every NLP engine share the one pipeline.
py::dict LoadedModels() { return Import(kModuleName).attr(kLoadedModelsAttr); }

py::object LoadWithFallback(const std::string& name, int attempts) {
  py::dict loaded_models = LoadedModels();
  const py::str key = ToPyStr(name);
  if (loaded_models.contains(key)) return loaded_models[key];
  py::object pipeline;
  py::object last_err = py::none();
  const bool loaded = models::RetryLoad(
      attempts,
      [&] {
        return RunStep(
                   LoadStep::kByName, [&] { return LoadByName(name); }, pipeline, last_err) ||
               RunStep(
                   LoadStep::kPackage, [&] { return LoadModelPackage(name); }, pipeline, last_err);
      },
      [] { Import("time").attr("sleep")(models::kRetryDelaySeconds); });
  if (loaded) {
    loaded_models[key] = pipeline;
    return pipeline;
  }
  RaiseFrom(PyExc_OSError, ToPyStr(models::CouldNotLoadMessage(name, Utf8(py::str(last_err)))),
            py::none());
}

// Runs `load` and returns its pipeline, or nullopt when it raised OSError.
template <typename Load>
std::optional<py::object> LoadUnlessOsError(Load load) {
  try {
    return load();
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_OSError)) throw;
    return std::nullopt;
  }
}

// Installs the model under the install lock, unless it loads once the lock is
// held (another thread may have installed it meanwhile); then returns it.
std::optional<py::object> InstallUnlessLoadable(const std::string& name, const std::string& version,
                                                MissingModelCaller caller) {
  PythonLock install_lock(Import(kModuleName).attr(kInstallLockAttr));
  if (auto pipeline = LoadUnlessOsError([&] { return LoadWithFallback(name, 1); })) {
    return pipeline;
  }
  Log("warning", models::NotFoundMessage(caller, name));
  InstallModel(name, version);
  return std::nullopt;
}

// --- The module's operations ---

bool IsUvEnvironment() { return UvEnvironmentExecutable().has_value(); }

void InstallSpacyModel(py::object model_name, py::object model_version) {
  const std::string name = CheckedName(model_name);
  InstallModel(name, CheckedVersion(model_version));
}

py::object LoadModelWithFallback(py::object model_name) {
  return LoadWithFallback(CheckedName(model_name), models::kMaxLoadAttempts);
}

void EnsureSpacyModel(py::object model_name, py::object model_version) {
  const std::string name = CheckedName(model_name);
  const std::string version = CheckedVersion(model_version);
  if (LoadUnlessOsError([&] { return LoadWithFallback(name, models::kMaxLoadAttempts); })) return;
  if (InstallUnlessLoadable(name, version, MissingModelCaller::kEnsure)) return;
  try {
    LoadWithFallback(name, models::kMaxLoadAttempts);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_OSError)) throw;
    RaiseFrom(PyExc_RuntimeError, ToPyStr(models::NotLoadedAfterInstallMessage(name)), e.value());
  }
}

py::object LoadSpacyModel(py::object model_name, py::object model_version, bool auto_install) {
  const std::string name = CheckedName(model_name);
  const std::string version = CheckedVersion(model_version);
  try {
    return LoadWithFallback(name, models::kMaxLoadAttempts);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_OSError) || !auto_install) throw;
  }
  if (auto pipeline = InstallUnlessLoadable(name, version, MissingModelCaller::kLoad)) {
    return *pipeline;
  }
  return LoadWithFallback(name, models::kMaxLoadAttempts);
}

}  // namespace

py::object LoadedSpacyModel(const std::string& model_name) {
  return LoadWithFallback(models::CheckedModelName(model_name), models::kMaxLoadAttempts);
}

void SpacyModelLoaderBody(py::module_& m) {
  const std::string default_model(nlp::kDefaultModelName);
  const std::string default_version(models::kDefaultModelVersion);
  m.doc() = ToPyStr(kModuleDoc);
  m.attr("logger") = Import("logging").attr("getLogger")(m.attr("__name__"));
  m.attr("DEFAULT_SPACY_MODEL") = ToPyStr(default_model);
  m.attr("DEFAULT_SPACY_MODEL_VERSION") = ToPyStr(default_version);
  m.attr("SPACY_MODEL_URL_TEMPLATE") = ToPyStr(models::kModelUrlTemplate);
  m.attr("MAX_LOAD_ATTEMPTS") = models::kMaxLoadAttempts;
  m.attr("RETRY_DELAY_SECONDS") = models::kRetryDelaySeconds;
  m.attr(kInstallLockAttr) = Import("threading").attr("Lock")();
  m.attr(kLoadedModelsAttr) = py::dict();

  m.def("_is_uv_environment", &IsUvEnvironment,
        "Return whether the interpreter runs in an environment managed by uv.");
  m.def("_install_spacy_model", &InstallSpacyModel, "model_name"_a, "model_version"_a,
        "Install a spaCy model package with uv or pip; raise RuntimeError on failure.");
  m.def("_load_model_with_fallback", &LoadModelWithFallback, "model_name"_a,
        "Load a spaCy model, importing its package directly when needed; raise OSError\n"
        "when every attempt fails.");
  Def(m, "ensure_spacy_model", &EnsureSpacyModel, "model_name"_a = default_model,
      "model_version"_a = default_version,
      "Make sure a spaCy model can be loaded, installing it when it is missing.");
  Def(m, "load_spacy_model", &LoadSpacyModel, "model_name"_a = default_model,
      "model_version"_a = default_version, "auto_install"_a = true,
      "Load a spaCy model, installing it first when it is missing and auto_install is\n"
      "true.");
}

}  // namespace zp::python
