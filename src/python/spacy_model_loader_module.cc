// zuvo_privacy.pii_detector.utils.spacy_model_loader: making sure a language
// pipeline loads, installing its package with uv or pip when it does not.
//
// Everything here drives Python (subprocess, shutil, importlib, logging,
// threading), so the GIL is held throughout; the calls that block (child
// processes, pauses, the install lock) release it themselves.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "convert.h"
#include "modules.h"
#include "nlp/pipeline.h"
#include "nlp_types.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;

constexpr char kModuleName[] = "zuvo_privacy.pii_detector.utils.spacy_model_loader";
constexpr std::string_view kModuleDoc =
    "Utility for loading and auto-installing spaCy models.\n\n"
    "Loads a language pipeline by model name and, when it is missing, installs its\n"
    "package into the running interpreter's environment with uv or pip.\n";

constexpr std::string_view kDefaultModelVersion = "3.8.0";
constexpr std::string_view kModelUrlTemplate =
    "https://github.com/explosion/spacy-models/releases/download/"
    "{model}-{version}/{model}-{version}-py3-none-any.whl";
constexpr int kMaxLoadAttempts = 3;
constexpr double kRetryDelaySeconds = 0.5;
constexpr int kProbeTimeoutSeconds = 10;
constexpr int kInstallTimeoutSeconds = 300;
constexpr char kInstallLockAttr[] = "_install_lock";

// Messages; placeholders are filled by Python's str.format.
constexpr std::string_view kInvalidModelName =
    "Invalid spaCy model name: use only ASCII letters, digits and underscores.";
constexpr std::string_view kInvalidModelVersion =
    "Invalid spaCy model version: use only digits and dots.";
constexpr std::string_view kNotBuiltIn = "No built-in spaCy pipeline named '{model_name}'.";
constexpr std::string_view kCouldNotLoad = "Could not load spaCy model '{model_name}': {last_err}";
constexpr std::string_view kInstallingUsingUv =
    "Installing spaCy model using uv: {model_name}-{model_version}";
constexpr std::string_view kInstallingUsingPip =
    "Installing spaCy model using pip: {model_name}-{model_version}";
constexpr std::string_view kInstalled =
    "Successfully installed spaCy model: {model_name}-{model_version}";
constexpr std::string_view kInstallFailed =
    "Failed to install spaCy model {model_name}. Error: {stderr}\n"
    "Please install manually:\n"
    "  pip install {model_url}\n"
    "  or: uv pip install {model_url}";
constexpr std::string_view kInstallTimedOut =
    "Timeout while installing spaCy model {model_name}. Please install manually:\n"
    "  pip install {model_url}\n"
    "  or: uv pip install {model_url}";
constexpr std::string_view kNotFoundInstalling =
    "spaCy model '{model_name}' not found. Installing...";
constexpr std::string_view kNotFoundAttemptingInstall =
    "spaCy model '{model_name}' not found. Attempting to install...";
constexpr std::string_view kNotLoadedAfterInstall =
    "spaCy model '{model_name}' could not be loaded after installation.";

py::object Import(const char* name) { return py::module_::import(name); }

template <typename... KeywordArgs>
py::str Format(std::string_view message, KeywordArgs&&... args) {
  return ToPyStr(message).attr("format")(std::forward<KeywordArgs>(args)...);
}

void Log(const char* level, const py::str& message) {
  Import("logging").attr("getLogger")(kModuleName).attr(level)(message);
}

// Raises `type(message)` with `cause` as its __cause__; a None cause hides the
// chain, as `raise ... from None` does.
[[noreturn]] void RaiseFrom(py::handle type, const py::str& message, py::handle cause) {
  py::object error = type(message);
  error.attr("__cause__") = cause;  // also sets __suppress_context__
  if (!cause.is_none()) error.attr("__context__") = cause;
  PyErr_Restore(type.inc_ref().ptr(), error.release().ptr(), nullptr);
  throw py::error_already_set();
}

[[noreturn]] void Raise(py::handle type, const py::str& message) {
  PyErr_SetObject(type.ptr(), message.ptr());
  throw py::error_already_set();
}

bool IsAsciiWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigitOrDot(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Returns `value` as a string when it is a non-empty `str` made only of
// characters that `allowed` accepts; throws ValueError with `message` otherwise.
// Names reach a download address and the import system, so nothing else passes.
std::string Checked(py::handle value, bool (*allowed)(char), std::string_view message) {
  // The ASCII test comes first: a lone surrogate could not be converted.
  if (!py::isinstance<py::str>(value) || !value.attr("isascii")().cast<bool>()) {
    throw py::value_error(std::string(message));
  }
  std::string text = value.cast<std::string>();
  if (text.empty() || !std::all_of(text.begin(), text.end(), allowed)) {
    throw py::value_error(std::string(message));
  }
  return text;
}

std::string CheckedModelName(py::handle value) {
  return Checked(value, &IsAsciiWordChar, kInvalidModelName);
}

std::string CheckedModelVersion(py::handle value) {
  return Checked(value, &IsDigitOrDot, kInvalidModelVersion);
}

py::str ModelUrl(const std::string& model_name, const std::string& model_version) {
  return Format(kModelUrlTemplate, "model"_a = model_name, "version"_a = model_version);
}

// Holds the process-wide install lock for one scope.
class InstallLock {
 public:
  InstallLock() : lock_(Import(kModuleName).attr(kInstallLockAttr)) { lock_.attr("acquire")(); }
  ~InstallLock() {
    try {
      lock_.attr("release")();
    } catch (py::error_already_set& e) {
      e.discard_as_unraisable(__func__);
    }
  }
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;

 private:
  py::object lock_;
};

// --- Detection of a uv environment ---

bool ExitedWithZero(const py::object& completed_process) {
  py::object status = completed_process.attr("returncode");
  return status.equal(py::int_(0));
}

bool UvVirtualEnvSet() {
  py::object value = Import("os").attr("environ").attr("get")("UV_VIRTUAL_ENV");
  return py::bool_(value);
}

bool PrefixSuggestsUv() {
  py::str prefix(Import("sys").attr("prefix"));
  return prefix.contains(".venv") || py::str(prefix.attr("lower")()).contains("uv");
}

// Returns whether `uv pip list` runs and exits with status 0. A hung or
// missing uv counts as "no".
bool UvProbeSucceeds(const py::object& uv) {
  py::object subprocess = Import("subprocess");
  try {
    py::object result =
        subprocess.attr("run")(py::make_tuple(uv, "pip", "list"), "capture_output"_a = true,
                               "timeout"_a = kProbeTimeoutSeconds, "check"_a = false);
    return ExitedWithZero(result);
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
  if (uv.is_none()) return std::nullopt;
  if (UvVirtualEnvSet()) return uv;
  if (PrefixSuggestsUv() && UvProbeSucceeds(uv)) return uv;
  return std::nullopt;
}

// --- Installation ---

// Returns the install command that suits the environment, and logs which
// installer it uses.
py::list InstallCommand(const std::string& model_name, const std::string& model_version,
                        const py::str& model_url) {
  py::object executable = Import("sys").attr("executable");
  if (std::optional<py::object> uv = UvEnvironmentExecutable()) {
    Log("info",
        Format(kInstallingUsingUv, "model_name"_a = model_name, "model_version"_a = model_version));
    return py::list(py::make_tuple(*uv, "pip", "install", "--python", executable, model_url));
  }
  Log("info",
      Format(kInstallingUsingPip, "model_name"_a = model_name, "model_version"_a = model_version));
  return py::list(py::make_tuple(executable, "-m", "pip", "install", model_url));
}

void InstallModel(const std::string& model_name, const std::string& model_version) {
  py::str model_url = ModelUrl(model_name, model_version);
  py::list command = InstallCommand(model_name, model_version, model_url);
  py::object subprocess = Import("subprocess");
  py::object result;
  try {
    result = subprocess.attr("run")(command, "capture_output"_a = true, "text"_a = true,
                                    "timeout"_a = kInstallTimeoutSeconds, "check"_a = false);
  } catch (py::error_already_set& e) {
    if (!e.matches(subprocess.attr("TimeoutExpired"))) throw;
    RaiseFrom(PyExc_RuntimeError,
              Format(kInstallTimedOut, "model_name"_a = model_name, "model_url"_a = model_url),
              e.value());
  }
  if (!ExitedWithZero(result)) {
    Raise(PyExc_RuntimeError,
          Format(kInstallFailed, "model_name"_a = model_name,
                 "stderr"_a = py::str(result.attr("stderr")), "model_url"_a = model_url));
  }
  Log("info", Format(kInstalled, "model_name"_a = model_name, "model_version"_a = model_version));
}

// --- Loading ---

// Our own pipeline load by name: built-in pipelines only.
py::object LoadByName(const std::string& model_name) {
  py::object pipeline = LoadBuiltinPipeline(model_name);
  if (pipeline.is_none()) Raise(PyExc_OSError, Format(kNotBuiltIn, "model_name"_a = model_name));
  return pipeline;
}

py::object LoadModelPackage(const std::string& model_name) {
  py::object importlib = Import("importlib");
  importlib.attr("invalidate_caches")();
  return importlib.attr("import_module")(model_name).attr("load")();
}

// One attempt: the load by name, then the model package. Failures that a later
// attempt may cure are kept in `last_err`; any other failure propagates.
std::optional<py::object> TryLoadOnce(const std::string& model_name, py::object& last_err) {
  try {
    return LoadByName(model_name);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_OSError) && !e.matches(PyExc_ImportError) &&
        !e.matches(PyExc_AttributeError)) {
      throw;
    }
    last_err = e.value();
  }
  try {
    return LoadModelPackage(model_name);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ImportError) && !e.matches(PyExc_AttributeError)) throw;
    last_err = e.value();
  }
  return std::nullopt;
}

py::object LoadWithFallback(const std::string& model_name, int attempts) {
  py::object last_err = py::none();
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (std::optional<py::object> pipeline = TryLoadOnce(model_name, last_err)) return *pipeline;
    if (attempt < attempts - 1) Import("time").attr("sleep")(kRetryDelaySeconds);
  }
  RaiseFrom(PyExc_OSError,
            Format(kCouldNotLoad, "model_name"_a = model_name, "last_err"_a = py::str(last_err)),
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
std::optional<py::object> InstallUnlessLoadable(const std::string& model_name,
                                                const std::string& model_version,
                                                std::string_view warning) {
  InstallLock lock;
  if (auto pipeline = LoadUnlessOsError([&] { return LoadWithFallback(model_name, 1); })) {
    return pipeline;
  }
  Log("warning", Format(warning, "model_name"_a = model_name));
  InstallModel(model_name, model_version);
  return std::nullopt;
}

// --- The module's operations ---

bool IsUvEnvironment() { return UvEnvironmentExecutable().has_value(); }

void InstallSpacyModel(py::object model_name, py::object model_version) {
  std::string name = CheckedModelName(model_name);
  std::string version = CheckedModelVersion(model_version);
  InstallModel(name, version);
}

py::object LoadModelWithFallback(py::object model_name) {
  return LoadWithFallback(CheckedModelName(model_name), kMaxLoadAttempts);
}

void EnsureSpacyModel(py::object model_name, py::object model_version) {
  std::string name = CheckedModelName(model_name);
  std::string version = CheckedModelVersion(model_version);
  if (LoadUnlessOsError([&] { return LoadWithFallback(name, kMaxLoadAttempts); })) return;
  if (InstallUnlessLoadable(name, version, kNotFoundInstalling)) return;
  try {
    LoadWithFallback(name, kMaxLoadAttempts);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_OSError)) throw;
    RaiseFrom(PyExc_RuntimeError, Format(kNotLoadedAfterInstall, "model_name"_a = name), e.value());
  }
}

py::object LoadSpacyModel(py::object model_name, py::object model_version, bool auto_install) {
  std::string name = CheckedModelName(model_name);
  std::string version = CheckedModelVersion(model_version);
  try {
    return LoadWithFallback(name, kMaxLoadAttempts);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_OSError) || !auto_install) throw;
  }
  if (auto pipeline = InstallUnlessLoadable(name, version, kNotFoundAttemptingInstall)) {
    return *pipeline;
  }
  return LoadWithFallback(name, kMaxLoadAttempts);
}

}  // namespace

void SpacyModelLoaderBody(py::module_& m) {
  m.doc() = ToPyStr(kModuleDoc);
  m.attr("logger") = Import("logging").attr("getLogger")(m.attr("__name__"));
  m.attr("DEFAULT_SPACY_MODEL") = ToPyStr(nlp::kDefaultModelName);
  m.attr("DEFAULT_SPACY_MODEL_VERSION") = ToPyStr(kDefaultModelVersion);
  m.attr("SPACY_MODEL_URL_TEMPLATE") = ToPyStr(kModelUrlTemplate);
  m.attr("MAX_LOAD_ATTEMPTS") = kMaxLoadAttempts;
  m.attr("RETRY_DELAY_SECONDS") = kRetryDelaySeconds;
  m.attr(kInstallLockAttr) = Import("threading").attr("Lock")();

  m.def("_is_uv_environment", &IsUvEnvironment,
        "Return whether the interpreter runs in an environment managed by uv.");
  m.def("_install_spacy_model", &InstallSpacyModel, "model_name"_a, "model_version"_a,
        "Install a spaCy model package with uv or pip; raise RuntimeError on failure.");
  m.def("_load_model_with_fallback", &LoadModelWithFallback, "model_name"_a,
        "Load a spaCy model, importing its package directly when needed; raise OSError\n"
        "when every attempt fails.");
  m.def("ensure_spacy_model", &EnsureSpacyModel, "model_name"_a = std::string(nlp::kDefaultModelName),
        "model_version"_a = std::string(kDefaultModelVersion),
        "Make sure a spaCy model can be loaded, installing it when it is missing.");
  m.def("load_spacy_model", &LoadSpacyModel, "model_name"_a = std::string(nlp::kDefaultModelName),
        "model_version"_a = std::string(kDefaultModelVersion), "auto_install"_a = true,
        "Load a spaCy model, installing it first when it is missing and auto_install is\n"
        "true.");
}

}  // namespace zp::python
