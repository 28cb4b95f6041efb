// zuvo_privacy.pii_detector.analyzer: the analyzer contract, a component of
// the core library whose entry checks its inputs and calls `analyze`.
#include <string>

#include "convert.h"
#include "modules.h"
#include "shells.h"

namespace zp::python {
namespace {

constexpr const char* kTextMessage =
    "The input kwargs for analyzer must include a non-empty `text` key of type `str`.";
constexpr const char* kLanguageMessage =
    "The input kwargs for analyzer must include a non-empty `language` key of type `str`.";

constexpr const char* kShell = R"(
import abc

async def execute(self, **kwargs):
    return _execute(self, kwargs)

async def _run(self, **kwargs):
    """Backwards-compatible entrypoint for zuvo-core < 0.4."""
    return await self.execute(**kwargs)

@abc.abstractmethod
def analyze(self, text, language, entities=None, score_threshold=None, allow_list=None,
            allow_list_match="exact", regex_flags=26, **kwargs):
    """Analyze the text and return the PII entities found in it."""
)";

// Returns whether `kwargs[key]` is a string that is not blank.
bool HasNonBlankString(const py::dict& kwargs, const char* key) {
  if (!kwargs.contains(key)) return false;
  py::object value = kwargs[key];
  return py::isinstance<py::str>(value) && py::len(value.attr("strip")()) > 0;
}

}  // namespace

// Shared by every component entry that needs a non-blank string input.
void RequireNonBlankString(const py::dict& kwargs, const char* key, const char* message) {
  if (!HasNonBlankString(kwargs, key)) throw py::value_error(message);
}

void AnalyzerBody(py::module_& m) {
  m.doc() = "BaseTextAnalyzer class to analyze the text and extract the PII entities.";
  py::object component = py::module_::import("zuvo_core.schema").attr("Component");
  py::object main = py::module_::import("zuvo_core.schema.component").attr("main");
  py::object abc = py::module_::import("abc");
  const std::string module_name = m.attr("__name__").cast<std::string>();

  py::dict globals;
  globals["_execute"] = py::cpp_function([](py::object self, py::dict kwargs) {
    RequireNonBlankString(kwargs, "text", kTextMessage);
    RequireNonBlankString(kwargs, "language", kLanguageMessage);
    return self.attr("analyze")(**kwargs);
  });
  py::dict shell = CompileShell(kShell, globals, module_name);

  py::dict ns;
  ns["__doc__"] = "Analyzer class to analyze the text and extract the PII entities.";
  ns["analyze"] = shell["analyze"];
  ns["execute"] = main(shell["execute"]);
  ns["_run"] = shell["_run"];
  m.attr("Component") = component;
  m.attr("main") = main;
  m.attr("RecognizerResult") =
      py::module_::import("zuvo_privacy.pii_detector.constants").attr("RecognizerResult");
  // The metaclass comes from the abstract base.
  MakeClass(m, "BaseTextAnalyzer", py::make_tuple(component, abc.attr("ABC")), ns);
}

}  // namespace zp::python
