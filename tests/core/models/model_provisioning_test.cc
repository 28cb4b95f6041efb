/*
 * Tests the steps that install a missing spaCy model: checks on the model name and version, the
 * choice between uv and pip, the installer commands, which load failures an install can cure, the
 * retry loop and the user-facing messages. Commands are built as CommandArg lists and become text
 * only through SpellCommand, which fills in the uv path, the interpreter and the wheel address.
 */
#include "models/model_provisioning.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zp::models {
namespace {

// A name passes only with ASCII letters, digits and underscores, and a version only with digits
// and dots. "3" passes both, while "3.8.0a1", paths, dashes, options and non-ASCII text fail with
// std::invalid_argument.
TEST(CheckedModelNameTest, OnlyAsciiWordsAndDottedDigitsPass) {
  const struct {
    const char* name;
    std::optional<std::string_view> text;
    bool as_name;
    bool as_version;
  } cases[] = {
      {"model name", "en_core_web_sm", true, false},
      {"version", "3.8.0", false, true},
      {"digits", "3", true, true},
      {"empty", "", false, false},
      {"not text", std::nullopt, false, false},
      {"path", "../evil", false, false},
      {"dash", "en-core", false, false},
      {"space", "en core", false, false},
      {"option", "--index-url", false, false},
      {"non-ASCII letter", "mod\xc3\xa9l", false, false},
      {"version with letters", "3.8.0a1", false, false},
      {"name with letters and digits", "xx_ent_wiki_sm2", true, false},
      {"url", "http://x", false, false},
  };
  // Checks that `check` returns a text it accepts and refuses any other with
  // `message`.
  const auto expect = [](auto check, std::optional<std::string_view> text, bool accepted,
                         std::string_view message) {
    // An accepted text must come back unchanged.
    if (accepted) {
      EXPECT_EQ(check(text), *text);
      return;
    }
    try {
      check(text);
      ADD_FAILURE() << "passed";
    } catch (const std::invalid_argument& e) {
      // Only the exact message passes; any other exception type escapes the lambda and fails the
      // test.
      EXPECT_EQ(e.what(), message);
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect(CheckedModelName, c.text, c.as_name, kInvalidModelName);
    expect(CheckedModelVersion, c.text, c.as_version, kInvalidModelVersion);
  }
}

// From the cases, a false first sign means no regardless of the rest, and a true second sign means
// yes outright. Otherwise, a prefix containing ".venv" or "uv" in any letter case asks for a
// probe, while "/usr/local/venv" contains neither and gives no.
TEST(JudgeUvTest, Table) {
  const struct {
    const char* name;
    UvSigns signs;
    UvVerdict want;
  } cases[] = {
      {"no uv anywhere", {false, true, "/home/a/.venv"}, UvVerdict::kNo},
      {"uv's own variable", {true, true, "/usr"}, UvVerdict::kYes},
      {"a .venv prefix is probed", {true, false, "/work/.venv"}, UvVerdict::kProbe},
      {"uv in the prefix, any case", {true, false, "/opt/UV/envs/x"}, UvVerdict::kProbe},
      {"u and v apart", {true, false, "/usr/local/venv"}, UvVerdict::kNo},
      {"plain prefix", {true, false, "/usr"}, UvVerdict::kNo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JudgeUv(c.signs), c.want);
  }
}

// Fills the three placeholders with fixed markers so the tests compare plain text.
std::vector<std::string> Spelled(const std::vector<CommandArg>& command) {
  return SpellCommand(command, {"<uv>", "<python>", "<url>"});
}

// uv installs with --python pointing at the running interpreter, while pip runs as a module of
// that interpreter. ModelUrl joins name and version with a hyphen in both the release folder and
// the wheel file name.
TEST(InstallCommandTest, EachInstallerInstallsIntoTheRunningInterpreter) {
  EXPECT_EQ(Spelled(ProbeCommand()), (std::vector<std::string>{"<uv>", "pip", "list"}));
  EXPECT_EQ(Spelled(InstallCommand(Installer::kUv)),
            (std::vector<std::string>{"<uv>", "pip", "install", "--python", "<python>", "<url>"}));
  EXPECT_EQ(Spelled(InstallCommand(Installer::kPip)),
            (std::vector<std::string>{"<python>", "-m", "pip", "install", "<url>"}));
  EXPECT_EQ(ModelUrl("m", "1"),
            "https://github.com/explosion/spacy-models/releases/download/m-1/m-1-py3-none-any.whl");
}

// When loading by name, any of the three error classes can be cured by an install. When loading
// the package, an OSError alone cannot, but an ImportError or AttributeError can, even alongside
// an OSError.
TEST(IsCurableTest, Table) {
  const struct {
    const char* name;
    LoadStep step;
    LoadErrorClasses error;
    bool want;
  } cases[] = {
      {"by name, OSError", LoadStep::kByName, {true, false, false}, true},
      {"by name, ImportError", LoadStep::kByName, {false, true, false}, true},
      {"by name, AttributeError", LoadStep::kByName, {false, false, true}, true},
      {"by name, other", LoadStep::kByName, {false, false, false}, false},
      {"package, OSError", LoadStep::kPackage, {true, false, false}, false},
      {"package, ImportError", LoadStep::kPackage, {false, true, false}, true},
      {"package, AttributeError", LoadStep::kPackage, {false, false, true}, true},
      {"package, both OSError and ImportError", LoadStep::kPackage, {true, true, false}, true},
      {"package, other", LoadStep::kPackage, {false, false, false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsCurable(c.step, c.error), c.want);
  }
}

// Attempts stop at the first success, and a pause comes only between two attempts, so three
// failing attempts take two pauses. Zero attempts try nothing and report failure.
TEST(RetryLoadTest, PausesOnlyBetweenAttempts) {
  const struct {
    const char* name;
    int attempts;
    int succeeds_at;  // 0: never
    bool want;
    int tries;
    int pauses;
  } cases[] = {
      {"first try", 3, 1, true, 1, 0},    {"third try", 3, 3, true, 3, 2},
      {"never", 3, 0, false, 3, 2},       {"one attempt", 1, 0, false, 1, 0},
      {"no attempts", 0, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int tries = 0;
    int pauses = 0;
    const bool got = RetryLoad(
        c.attempts, [&] { return ++tries == c.succeeds_at; }, [&] { ++pauses; });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(pauses, c.pauses);
  }
}

// Name, version and installer output are inserted literally, so braces in the output are not read
// as placeholders and stay as given.
TEST(ProvisioningMessagesTest, FieldsFilledOnce) {
  const struct {
    const char* name;
    std::string got;
    std::string want;
  } cases[] = {
      {"installing with uv", InstallingMessage(Installer::kUv, "m", "1.2"),
       "Installing spaCy model using uv: m-1.2"},
      {"installing with pip", InstallingMessage(Installer::kPip, "m", "1.2"),
       "Installing spaCy model using pip: m-1.2"},
      {"installed", InstalledMessage("m", "1.2"), "Successfully installed spaCy model: m-1.2"},
      {"failed, braces in the output stay", InstallFailedMessage("m", "1", "no {model_url} here"),
       "Failed to install spaCy model m. Error: no {model_url} here\n"
       "Please install manually:\n"
       "  pip install https://github.com/explosion/spacy-models/releases/download/m-1/"
       "m-1-py3-none-any.whl\n"
       "  or: uv pip install https://github.com/explosion/spacy-models/releases/download/m-1/"
       "m-1-py3-none-any.whl"},
      {"timed out", InstallTimedOutMessage("m", "1"),
       "Timeout while installing spaCy model m. Please install manually:\n"
       "  pip install https://github.com/explosion/spacy-models/releases/download/m-1/"
       "m-1-py3-none-any.whl\n"
       "  or: uv pip install https://github.com/explosion/spacy-models/releases/download/m-1/"
       "m-1-py3-none-any.whl"},
      {"could not load", CouldNotLoadMessage("m", "No module named 'm'"),
       "Could not load spaCy model 'm': No module named 'm'"},
      {"missing, ensure", NotFoundMessage(MissingModelCaller::kEnsure, "m"),
       "spaCy model 'm' not found. Installing..."},
      {"missing, load", NotFoundMessage(MissingModelCaller::kLoad, "m"),
       "spaCy model 'm' not found. Attempting to install..."},
      {"not loaded after install", NotLoadedAfterInstallMessage("m"),
       "spaCy model 'm' could not be loaded after installation."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

}  // namespace
}  // namespace zp::models
