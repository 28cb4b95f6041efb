// zuvo_privacy.pii_detector.analyzer: the analyzer contract, a component of
// the core library whose entry checks its inputs and calls `analyze`.
//
//   BaseTextAnalyzer   analyze (abstract), execute, _run
#include <string>

#include "component_contract.h"
#include "modules.h"
#include "regex/python_flags.h"

namespace zp::python {
namespace {

constexpr const char* kTextMessage =
    "The input kwargs for analyzer must include a non-empty `text` key of type `str`.";
constexpr const char* kLanguageMessage =
    "The input kwargs for analyzer must include a non-empty `language` key of type `str`.";

// Builds the Python source of an abstract `analyze`. The default of `regex_flags` is the core's
// default recognizer flags, written in as a decimal literal, so the Python signature shows the
// same default the core uses.
std::string AbstractAnalyze() {
  return R"(
import abc

@abc.abstractmethod
def analyze(self, text, language, entities=None, score_threshold=None, allow_list=None,
            allow_list_match="exact", regex_flags=)" +
         std::to_string(regex::kDefaultRecognizerFlags) + R"(, **kwargs):
    """Analyze the text and return the PII entities found in it."""
)";
}

// Only `text` and `language` are checked. Every key, including ones `analyze` does not name, is
// passed on unchanged. `analyze` is looked up on `self`, so a subclass's implementation is the one
// that runs.
py::object Execute(py::object self, py::dict kwargs) {
  RequireNonBlankString(kwargs, "text", kTextMessage);
  RequireNonBlankString(kwargs, "language", kLanguageMessage);
  return self.attr("analyze")(**kwargs);
}

}  // namespace

void AnalyzerBody(py::module_& m) {
  m.doc() = "BaseTextAnalyzer class to analyze the text and extract the PII entities.";
  const ComponentParts parts = LoadComponentParts();
  m.attr("Component") = parts.component;
  m.attr("main") = parts.main;
  m.attr("RecognizerResult") =
      py::module_::import("zuvo_privacy.pii_detector.constants").attr("RecognizerResult");
  // The class gets the abstract `analyze` from the source above, and `Execute` as its entry.
  MakeContractClass(m, parts,
                    {"BaseTextAnalyzer",
                     "Analyzer class to analyze the text and extract the PII entities.",
                     AbstractAnalyze(),
                     {"analyze"}},
                    py::cpp_function(&Execute));
}

}  // namespace zp::python
