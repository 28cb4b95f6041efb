/*
 * Validates model names and versions and fills the download address and the message templates. It
 * also judges from the uv signs whether to use uv, and builds the probe and install commands.
 * Commands are made in two steps: ProbeCommand or InstallCommand gives fixed words and placeholder
 * kinds, and SpellCommand then replaces each placeholder with a value from CommandValues. For
 * loading, IsCurable decides which failures are worth another attempt, and RetryLoad runs the
 * attempts with pauses between them. Every message is produced by Fill from a fixed pattern.
 */
#include "models/model_provisioning.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "text/char_tests.h"

namespace zp::models {
namespace {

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
constexpr std::string_view kCouldNotLoad = "Could not load spaCy model '{model_name}': {last_err}";
constexpr std::string_view kNotFoundInstalling =
    "spaCy model '{model_name}' not found. Installing...";
constexpr std::string_view kNotFoundAttemptingInstall =
    "spaCy model '{model_name}' not found. Attempting to install...";
constexpr std::string_view kNotLoadedAfterInstall =
    "spaCy model '{model_name}' could not be loaded after installation.";

using Fields = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Replaces each "{field}" of `pattern` by its value; the values are not
// scanned again.
std::string Fill(std::string_view pattern, Fields fields) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    bool replaced = false;
    if (pattern[i] == '{') {
      for (const auto& [field, value] : fields) {
        // Both substr calls clamp at the pattern's end, so a brace too near the end to hold a
        // field fails the test and is copied as is. Example: "{model}-{version}" with model "en"
        // and version "3.8.0" yields "en-3.8.0", with i jumping from 0 to 7 (5 + 2) past
        // "{model}".
        if (pattern.substr(i + 1, field.size()) == field &&
            pattern.substr(i + 1 + field.size(), 1) == "}") {
          out += value;
          i += field.size() + 2;
          replaced = true;
          break;
        }
      }
    }
    // A brace that starts no known field, such as "{x}", is copied one character at a time and
    // stays literal.
    if (!replaced) out += pattern[i++];
  }
  return out;
}

// The cast passes bytes above 0x7F as their unsigned value instead of a negative char.
bool IsAsciiWordChar(char c) { return text::IsAsciiWordChar(static_cast<unsigned char>(c)); }

bool IsDigitOrDot(char c) { return text::IsAsciiDigit(static_cast<unsigned char>(c)) || c == '.'; }

std::string Checked(std::optional<std::string_view> text, bool (*allowed)(char),
                    std::string_view message) {
  // An absent text, an empty text or any disallowed character all raise the same message. For
  // example, "en_core_web_sm" passes the name check, "en-core" fails on '-', and "3.8.0" passes
  // the version check.
  if (!text || text->empty() || !std::all_of(text->begin(), text->end(), allowed)) {
    throw std::invalid_argument(std::string(message));
  }
  return std::string(*text);
}

bool PrefixSuggestsUv(std::string_view prefix) {
  // A ".venv" anywhere in the prefix counts. So does any adjacent "uv" pair in either case, as in
  // "/opt/UV/env", since OR-ing 0x20 turns 'U' into 'u' and 'V' into 'v'.
  if (prefix.find(".venv") != std::string_view::npos) return true;
  for (size_t i = 0; i + 1 < prefix.size(); ++i) {
    // No character outside ASCII lowers to "u" or "v", so ASCII lowering is
    // Python's here.
    if ((prefix[i] | 0x20) == 'u' && (prefix[i + 1] | 0x20) == 'v') return true;
  }
  return false;
}

}  // namespace

std::string CheckedModelName(std::optional<std::string_view> text) {
  return Checked(text, &IsAsciiWordChar, kInvalidModelName);
}

std::string CheckedModelVersion(std::optional<std::string_view> text) {
  return Checked(text, &IsDigitOrDot, kInvalidModelVersion);
}

std::string ModelUrl(std::string_view name, std::string_view version) {
  return Fill(kModelUrlTemplate, {{"model", name}, {"version", version}});
}

UvVerdict JudgeUv(const UvSigns& signs) {
  // The order matters. Without uv on the path the verdict is no even if UV_VIRTUAL_ENV is set;
  // with uv, that variable settles yes; otherwise only a uv-like prefix earns a probe.
  if (!signs.uv_found) return UvVerdict::kNo;
  if (signs.uv_virtual_env) return UvVerdict::kYes;
  return PrefixSuggestsUv(signs.prefix) ? UvVerdict::kProbe : UvVerdict::kNo;
}

std::vector<CommandArg> ProbeCommand() {
  // Placeholder arguments carry an empty word, because SpellCommand reads the word only for kWord.
  return {{CommandArg::kUv, {}}, {CommandArg::kWord, "pip"}, {CommandArg::kWord, "list"}};
}

std::vector<CommandArg> InstallCommand(Installer installer) {
  // The uv form names the target interpreter through --python. The pip form runs "<python> -m pip
  // install <url>", so that interpreter's own pip does the install.
  if (installer == Installer::kUv) {
    return {{CommandArg::kUv, {}},          {CommandArg::kWord, "pip"},
            {CommandArg::kWord, "install"}, {CommandArg::kWord, "--python"},
            {CommandArg::kPython, {}},      {CommandArg::kModelUrl, {}}};
  }
  return {{CommandArg::kPython, {}},
          {CommandArg::kWord, "-m"},
          {CommandArg::kWord, "pip"},
          {CommandArg::kWord, "install"},
          {CommandArg::kModelUrl, {}}};
}

std::vector<std::string> SpellCommand(const std::vector<CommandArg>& command,
                                      const CommandValues& values) {
  std::vector<std::string> out;
  for (const CommandArg& arg : command) {
    // Each argument yields exactly one output word, so the output is as long as the command.
    // Example: ProbeCommand with uv "/usr/bin/uv" spells ["/usr/bin/uv", "pip", "list"].
    switch (arg.kind) {
      case CommandArg::kWord:
        out.emplace_back(arg.word);
        break;
      case CommandArg::kUv:
        out.emplace_back(values.uv);
        break;
      case CommandArg::kPython:
        out.emplace_back(values.python);
        break;
      case CommandArg::kModelUrl:
        out.emplace_back(values.model_url);
        break;
    }
  }
  return out;
}

bool IsCurable(LoadStep step, const LoadErrorClasses& error) {
  // ImportError and AttributeError are curable at either step. OSError is curable only when
  // loading by name, so an OSError while loading the package ends the load.
  if (error.import_error || error.attribute_error) return true;
  return step == LoadStep::kByName && error.os_error;
}

bool RetryLoad(int attempts, const std::function<bool()>& attempt,
               const std::function<void()>& pause) {
  // With attempts of zero or less, attempt never runs and the result is false. With
  // kMaxLoadAttempts (3), a run that always fails pauses exactly twice.
  for (int i = 0; i < attempts; ++i) {
    if (attempt()) return true;
    if (i < attempts - 1) pause();
  }
  return false;
}

std::string InstallingMessage(Installer installer, std::string_view name,
                              std::string_view version) {
  // Example: kUv with "en_core_web_sm" and "3.8.0" gives "Installing spaCy model using uv:
  // en_core_web_sm-3.8.0".
  return Fill(installer == Installer::kUv ? kInstallingUsingUv : kInstallingUsingPip,
              {{"model_name", name}, {"model_version", version}});
}

std::string InstalledMessage(std::string_view name, std::string_view version) {
  return Fill(kInstalled, {{"model_name", name}, {"model_version", version}});
}

std::string InstallFailedMessage(std::string_view name, std::string_view version,
                                 std::string_view error_output) {
  // The address is rebuilt from the name and version so that the manual-install hint names the
  // exact package. Fill does not rescan values, so braces inside error_output stay literal.
  const std::string url = ModelUrl(name, version);
  return Fill(kInstallFailed, {{"model_name", name}, {"stderr", error_output}, {"model_url", url}});
}

std::string InstallTimedOutMessage(std::string_view name, std::string_view version) {
  const std::string url = ModelUrl(name, version);
  return Fill(kInstallTimedOut, {{"model_name", name}, {"model_url", url}});
}

std::string CouldNotLoadMessage(std::string_view name, std::string_view last_error) {
  return Fill(kCouldNotLoad, {{"model_name", name}, {"last_err", last_error}});
}

std::string NotFoundMessage(MissingModelCaller caller, std::string_view name) {
  // kEnsure selects the "Installing..." wording; kLoad selects "Attempting to install...".
  return Fill(
      caller == MissingModelCaller::kEnsure ? kNotFoundInstalling : kNotFoundAttemptingInstall,
      {{"model_name", name}});
}

std::string NotLoadedAfterInstallMessage(std::string_view name) {
  return Fill(kNotLoadedAfterInstall, {{"model_name", name}});
}

}  // namespace zp::models
