// Making sure a language pipeline's model package can be loaded: which names
// and versions pass, how often a load is tried, which installer runs and with
// which command, and the messages of each step. The binding runs the commands
// and the loads; everything it decides comes from here.
#ifndef ZP_CORE_MODELS_MODEL_PROVISIONING_H_
#define ZP_CORE_MODELS_MODEL_PROVISIONING_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zp::models {

inline constexpr std::string_view kDefaultModelVersion = "3.8.0";
inline constexpr std::string_view kModelUrlTemplate =
    "https://github.com/explosion/spacy-models/releases/download/"
    "{model}-{version}/{model}-{version}-py3-none-any.whl";
inline constexpr int kMaxLoadAttempts = 3;
inline constexpr double kRetryDelaySeconds = 0.5;
inline constexpr int kProbeTimeoutSeconds = 10;
inline constexpr int kInstallTimeoutSeconds = 300;

inline constexpr std::string_view kInvalidModelName =
    "Invalid spaCy model name: use only ASCII letters, digits and underscores.";
inline constexpr std::string_view kInvalidModelVersion =
    "Invalid spaCy model version: use only digits and dots.";

// Returns `text` when it is a non-empty model name of ASCII letters, digits and
// underscores; throws std::invalid_argument with kInvalidModelName otherwise,
// and for nothing (a value that is not ASCII text). Names reach a download
// address and the import system, so nothing else passes.
std::string CheckedModelName(std::optional<std::string_view> text);

// The same for a version: non-empty, digits and dots only
// (kInvalidModelVersion).
std::string CheckedModelVersion(std::optional<std::string_view> text);

// Returns the address of the package of a checked model name and version.
std::string ModelUrl(std::string_view name, std::string_view version);

// --- Choosing the installer ---

enum class Installer { kUv, kPip };

// What the environment says about uv.
struct UvSigns {
  bool uv_found = false;        // an executable named uv is on the search path
  bool uv_virtual_env = false;  // UV_VIRTUAL_ENV is set and not empty
  std::string_view prefix;      // the interpreter's prefix
};

// kProbe: uv is chosen when ProbeCommand runs and exits with status 0 within
// kProbeTimeoutSeconds; one that hangs or cannot start counts as no.
enum class UvVerdict { kNo, kYes, kProbe };

// Returns whether the interpreter runs in an environment that uv manages.
UvVerdict JudgeUv(const UvSigns& signs);

// One argument of a command: a fixed word, or a value the binding fills in.
struct CommandArg {
  enum Kind { kWord, kUv, kPython, kModelUrl };
  Kind kind = kWord;
  std::string_view word;  // for kWord
};

// Returns `uv pip list`.
std::vector<CommandArg> ProbeCommand();

// Returns the command that installs the model's package into the running
// interpreter's environment with `installer`; uv is the very executable that
// was found.
std::vector<CommandArg> InstallCommand(Installer installer);

// What the placeholders of a command stand for: the uv that was found, the
// running interpreter and the address of the model's package.
struct CommandValues {
  std::string_view uv;
  std::string_view python;
  std::string_view model_url;
};

// Returns the words of `command`, each placeholder replaced by its value.
std::vector<std::string> SpellCommand(const std::vector<CommandArg>& command,
                                      const CommandValues& values);

// --- Loading with retries ---

// The steps of one load attempt, in order.
enum class LoadStep { kByName, kPackage };

// The error classes a failed step's error is an instance of.
struct LoadErrorClasses {
  bool os_error = false;
  bool import_error = false;
  bool attribute_error = false;
};

// Returns whether a failure of `step` may be cured by a later attempt; it is
// then kept as the last error. Any other failure ends the load at once.
bool IsCurable(LoadStep step, const LoadErrorClasses& error);

// Runs `attempt` up to `attempts` times until it returns true, calling `pause`
// between two attempts (never after the last). Returns whether one succeeded.
// What `attempt` or `pause` throws ends the run.
bool RetryLoad(int attempts, const std::function<bool()>& attempt,
               const std::function<void()>& pause);

// --- Messages ---

// Which operation found the model missing: `ensure_spacy_model` or
// `load_spacy_model`; their warnings differ.
enum class MissingModelCaller { kEnsure, kLoad };

std::string InstallingMessage(Installer installer, std::string_view name, std::string_view version);
std::string InstalledMessage(std::string_view name, std::string_view version);
// `error_output` is the installer's standard error.
std::string InstallFailedMessage(std::string_view name, std::string_view version,
                                 std::string_view error_output);
std::string InstallTimedOutMessage(std::string_view name, std::string_view version);
// `last_error` is the text of the last curable failure.
std::string CouldNotLoadMessage(std::string_view name, std::string_view last_error);
std::string NotFoundMessage(MissingModelCaller caller, std::string_view name);
std::string NotLoadedAfterInstallMessage(std::string_view name);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_MODEL_PROVISIONING_H_
