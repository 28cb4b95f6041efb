// The analysis engine's Python types: finding records, explanations,
// patterns and recognizers. They are made once per process, in a private
// module object, and bound into the public modules that export them.
#ifndef ZP_PYTHON_ENGINE_TYPES_H_
#define ZP_PYTHON_ENGINE_TYPES_H_

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/recognizer_result.h"
#include "convert.h"

namespace zp::analysis {
class Subject;
}  // namespace zp::analysis

namespace zp::nlp {
class NlpArtifacts;
}  // namespace zp::nlp

namespace zp::python {

namespace py = pybind11;

struct EngineTypes {
  py::object recognizer_result;
  py::object analysis_explanation;
  py::object recognition_metadata;
  py::object pattern;
  py::object entity_recognizer;
  py::object pattern_recognizer;
  py::object credit_card_recognizer;  // the engine's own, base of the system's
  py::object email_recognizer;
  py::object phone_recognizer;
  py::object remote_recognizer;  // base of the recognizers that ask a service
};

// Returns the engine types, creating them on first use. Needs the GIL.
const EngineTypes& Engine();

// Returns a new list of str of `values` (std::string, std::string_view or
// std::u32string items), lone surrogates kept.
template <typename Strings>
py::list StrList(const Strings& values) {
  py::list out;
  for (const auto& v : values) out.append(ToPyStr(v));
  return out;
}

// Returns a new list of the Python objects of `patterns`.
py::list PatternList(const std::vector<analysis::PatternPtr>& patterns);

// Returns the entry `name` of `cls` as its instances bind it. pybind11's
// classes give their methods wrapped when asked directly; this is the plain
// type lookup. Needs the GIL.
py::object OwnEntry(py::handle cls, const char* name);

// Returns whether the standard lookup of `name` on `object` gives `own`, an
// entry of the system's class as OwnEntry gives it, bound to
// `object`: whether no subclass's method, no replacement on the class and no
// attribute of the instance stands in for it. Needs the GIL.
bool ResolvesToOwn(py::handle object, const char* name, py::handle own);

// Returns what `override`, a Python `enhance_using_context`, makes of the
// findings. Needs the GIL.
std::vector<analysis::RecognizerResult> CallEnhanceOverride(
    py::object override, const analysis::Subject& subject,
    std::vector<analysis::RecognizerResult> raw,
    const std::vector<analysis::RecognizerResult>& others, const nlp::NlpArtifacts* artifacts,
    const std::vector<std::string>& context);

// The enhancement step of a recognizer trampoline whose Python class
// overrides `enhance_using_context`: `self` is the core object behind it, as
// its bound type. Takes the GIL.
template <typename Recognizer>
std::vector<analysis::RecognizerResult> EnhanceInPython(
    const Recognizer* self, const analysis::Subject& subject,
    std::vector<analysis::RecognizerResult> raw,
    const std::vector<analysis::RecognizerResult>& others, const nlp::NlpArtifacts* artifacts,
    const std::vector<std::string>& context) {
  py::gil_scoped_acquire gil;
  py::object override =
      py::cast(self, py::return_value_policy::reference).attr("enhance_using_context");
  return CallEnhanceOverride(std::move(override), subject, std::move(raw), others, artifacts,
                             context);
}

}  // namespace zp::python

#endif  // ZP_PYTHON_ENGINE_TYPES_H_
