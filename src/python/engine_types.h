// The analysis engine's Python types: finding records, explanations,
// patterns and recognizers. They are made once per process, in a private
// module object, and bound into the public modules that export them.
#ifndef ZP_PYTHON_ENGINE_TYPES_H_
#define ZP_PYTHON_ENGINE_TYPES_H_

#include <pybind11/pybind11.h>

#include <vector>

#include "analysis/pattern.h"
#include "convert.h"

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

}  // namespace zp::python

#endif  // ZP_PYTHON_ENGINE_TYPES_H_
