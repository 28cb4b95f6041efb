// The recognizer package and the modules of the system's recognizers, one
// row each in the core's table (system_recognizers/table.h). Each recognizer class
// is a Python subclass of the engine's PatternRecognizer (or of its
// credit-card recognizer) whose constructor is C++; analysis runs in the core.
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "analysis/pattern_recognizer.h"
#include "convert.h"
#include "core_library.h"
#include "engine_types.h"
#include "modules.h"
#include "predefined_recognizers/credit_card_recognizer.h"
#include "routines.h"
#include "shells.h"
#include "system_recognizers/credit_card.h"
#include "system_recognizers/project_name.h"
#include "system_recognizers/table.h"
#include "vocabulary/entities.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
using recognizers::Layout;
using recognizers::SystemRecognizer;

// Imports the constants module on every call. Python's module cache makes a repeat import a
// lookup, and the first import runs the module.
py::object EntitiesEnum() {
  return py::module_::import("zuvo_privacy.pii_detector.constants").attr("Entities");
}

// Puts these three names on the recognizer's module as attributes, so code that reads them from
// the module finds them.
void BindEngineNames(py::module_& m) {
  m.attr("Pattern") = Engine().pattern;
  m.attr("PatternRecognizer") = Engine().pattern_recognizer;
  m.attr("Entities") = EntitiesEnum();
}

// Returns the row of the recognizer module `m`.
const SystemRecognizer& RowOf(const py::module_& m) {
  // The lookup takes the full dotted __name__, but the error names only its last component: for
  // "a.b.ktp_recognizer" it is "ktp_recognizer". A name with no dot is kept whole, since rfind's
  // npos plus one is zero.
  const std::string dotted = m.attr("__name__").cast<std::string>();
  const SystemRecognizer* row = recognizers::FindSystemRecognizerModule(dotted);
  if (!row)
    throw py::import_error("no recognizer for module " + dotted.substr(dotted.rfind('.') + 1));
  return *row;
}

// A pattern-only recognizer as Python shows it, with the lists that every
// instance of the module-level layout shares.
struct PatternOnlyClass {
  // Refers into the core's table. The copy of this struct that each class's __init__ captures
  // keeps the reference, so the row must outlive the class.
  const SystemRecognizer& row;
  py::object entity;  // the Entities member
  py::object patterns;
  py::object context;
};

// Puts the lists where the layout keeps them: on the module or in `ns`, the
// body of the class.
void PlacePatternOnlyLists(py::module_& m, ClassNamespace& ns, const PatternOnlyClass& c) {
  const SystemRecognizer& row = c.row;
  if (row.layout == Layout::kModuleLevel) {
    m.attr(ToPyStr(row.patterns_attribute)) = c.patterns;
    m.attr(ToPyStr(row.context_attribute)) = c.context;
    return;
  }
  // Both layouts that reach this point keep their patterns on the class. Only kClassContext adds
  // the context words there, because the kClassAttribute constructor makes a fresh list for each
  // instance.
  ns[ToPyStr(row.patterns_attribute)] = c.patterns;
  if (row.layout == Layout::kClassContext) ns[ToPyStr(row.context_attribute)] = c.context;
}

// The constructor of a pattern-only recognizer: the engine's PatternRecognizer
// made from the lists its layout names, then the row's switches.
void InitPatternOnlyRecognizer(const PatternOnlyClass& c, py::handle base, py::object self,
                               py::object supported_language) {
  const SystemRecognizer& row = c.row;
  py::object patterns = c.patterns;
  py::object context = c.context;
  // Reading through self lets an instance or subclass attribute of that name win over the one
  // placed on the class.
  if (row.layout != Layout::kModuleLevel) patterns = self.attr(ToPyStr(row.patterns_attribute));
  // A new list for each instance, so one recognizer changing its context cannot change another's.
  if (row.layout == Layout::kClassAttribute) context = StrList(row.context);
  if (row.layout == Layout::kClassContext) context = self.attr(ToPyStr(row.context_attribute));
  base.attr("__init__")(self, "supported_entity"_a = c.entity, "patterns"_a = patterns,
                        "supported_language"_a = supported_language, "context"_a = context);
  // The cast reaches the engine object that the base __init__ has just set up, so the row's
  // switches can only be applied after that call.
  auto& r = self.cast<analysis::PatternRecognizer&>();
  r.set_exclude_url_overlaps(row.exclude_url_overlaps);
  r.set_extend_to_word_end(row.extend_to_word_end);
}

// Returns the body of the class of the recognizer module `m` for `row`, its
// docstring set, after the module's own.
ClassNamespace RecognizerNamespace(py::module_& m, const SystemRecognizer& row) {
  m.doc() = ToPyStr(row.module_doc);
  ClassNamespace ns(m, row.class_name);
  ns["__doc__"] = ToPyStr(row.class_doc);
  return ns;
}

}  // namespace

// Imports each system recognizer module, which runs its body, and lifts its class onto the
// package. It pairs rows[i] with SystemRecognizerModules()[i], as BuildTree does. The core's
// export order seeds __all__, which AddRecognizerPackageExports extends in place before it is
// stored.
void RecognizerPackageBody(py::module_& m) {
  m.doc() = "A package for PII recognizer.";
  SetUpLogger(m, KeepManager::kNo);
  const auto rows = recognizers::SystemRecognizers();
  for (size_t i = 0; i < rows.size(); ++i) {
    m.attr(ToPyStr(rows[i].class_name)) =
        py::module_::import(recognizers::SystemRecognizerModules()[i].c_str())
            .attr(ToPyStr(rows[i].class_name));
  }
  py::list all = StrList(recognizers::RecognizerPackageExportOrder());
  AddRecognizerPackageExports(m, all);
  m.attr("__all__") = all;
}

void PatternOnlyRecognizerBody(py::module_& m) {
  const SystemRecognizer& row = RowOf(m);
  if (!recognizers::IsPatternOnly(row)) {
    throw py::import_error("no pattern-only recognizer for module " + std::string(row.module_name));
  }
  BindEngineNames(m);
  // These lists are made once, at import. Only the module-level layout hands these same objects to
  // every instance.
  const PatternOnlyClass c{row, EntitiesEnum()[ToPyStr(row.entity_member)],
                           PatternList(row.patterns), StrList(row.context)};

  ClassNamespace ns = RecognizerNamespace(m, row);
  PlacePatternOnlyLists(m, ns, c);
  py::object base = Engine().pattern_recognizer;
  py::object cls = MakeClass(m, py::make_tuple(base), ns);
  // The constructor captures c and base by value, so every instance is built from the row and
  // lists made at import; supported_language defaults to "id".
  DefMethod(
      cls, "__init__",
      [c, base](py::object self, py::object supported_language) {
        InitPatternOnlyRecognizer(c, base, std::move(self), std::move(supported_language));
      },
      "supported_language"_a = "id");
}

void CreditCardRecognizerBody(py::module_& m) {
  // The row supplies only the docs here. The class derives from the engine's credit-card
  // recognizer, which the module also shows as BaseCreditCardRecognizer.
  ClassNamespace ns = RecognizerNamespace(m, RowOf(m));
  py::object base = Engine().credit_card_recognizer;
  m.attr("BaseCreditCardRecognizer") = base;
  m.attr("CREDIT_CARD_BASE_SCORE") = recognizers::kCreditCardBaseScore;

  ns["DEFAULT_CONTEXT"] = StrList(recognizers::CreditCardDefaultContext());
  py::object normalize = py::cpp_function(
      [](py::handle term) { return term.attr("strip")().attr("lower")(); }, "term"_a,
      "Returns the term without surrounding white space, in lower case.");
  // Wrapped as a staticmethod, so self._normalize_context_term yields the plain function, which a
  // subclass may replace. For example, " Card " becomes "card".
  ns["_normalize_context_term"] = py::module_::import("builtins").attr("staticmethod")(normalize);
  py::object cls = MakeClass(m, py::make_tuple(base), ns);
  DefMethod(
      cls, "__init__",
      [base](py::object self, py::object supported_language, py::kwargs kwargs) {
        // The base __init__ runs first, with any extra keyword arguments. The context it set is
        // then normalised and merged with DEFAULT_CONTEXT; a None context counts as no terms.
        base.attr("__init__")(self, "supported_language"_a = supported_language, **kwargs);
        py::object normalize_term = self.attr("_normalize_context_term");
        auto normalized = [&](py::handle terms) {
          std::vector<std::string> out;
          // Each normalised term must be a str; anything else fails the cast, and the constructor
          // raises.
          for (auto term : terms) out.push_back(normalize_term(term).cast<std::string>());
          return out;
        };
        py::object context = self.attr("context");
        const std::vector<std::string> base_terms =
            context.is_none() ? std::vector<std::string>{} : normalized(context);
        self.attr("context") = StrList(
            recognizers::MergeContextTerms(base_terms, normalized(self.attr("DEFAULT_CONTEXT"))));
        recognizers::ApplyCreditCardScoreCap(self.cast<analysis::PatternRecognizer&>());
      },
      "supported_language"_a = "id");
}

void ProjectNameRecognizerBody(py::module_& m) {
  const SystemRecognizer& row = RowOf(m);
  BindEngineNames(m);
  m.attr("overlaps_url") =
      py::module_::import("zuvo_privacy.pii_detector.utils.url_detection").attr("overlaps_url");
  py::object member = EntitiesEnum()[ToPyStr(row.entity_member)];
  py::object base = Engine().pattern_recognizer;

  ClassNamespace ns = RecognizerNamespace(m, row);
  py::list default_names = StrList(recognizers::DefaultProjectNames());
  ns["_default_project_names"] = default_names;
  ns["_context"] = StrList(recognizers::ProjectContext());
  // _default_project_names and _deny_list are bound to one list object, so a change made through
  // either name shows in the other.
  ns["_deny_list"] = default_names;
  py::object cls = MakeClass(m, py::make_tuple(base), ns);
  cls.attr("_generate_patterns") = py::cpp_function(
      [](py::object self, py::object additional_project_names) {
        // Starts from the class's default names, then appends each extra name cast to str. None
        // adds nothing, and a name that is not a str raises.
        std::vector<std::string> names =
            self.attr("_default_project_names").cast<std::vector<std::string>>();
        if (!additional_project_names.is_none()) {
          for (auto name : additional_project_names) names.push_back(name.cast<std::string>());
        }
        return PatternList(recognizers::GenerateProjectPatterns(names));
      },
      py::is_method(cls), "additional_project_names"_a = py::none());
  DefMethod(
      cls, "__init__",
      [&row, member, base](py::object self, py::object supported_language,
                           py::object additional_project_names) {
        // PATTERNS is set on the instance before the base __init__, which takes it as its
        // patterns, so a subclass that overrides _generate_patterns changes them.
        self.attr("PATTERNS") = self.attr("_generate_patterns")(additional_project_names);
        base.attr("__init__")(
            self, "supported_entity"_a = member, "patterns"_a = self.attr("PATTERNS"),
            "supported_language"_a = supported_language, "context"_a = self.attr("_context"),
            "deny_list"_a = self.attr("_deny_list"));
        // Only the URL-overlap switch is applied here, whereas pattern-only classes also set
        // extend_to_word_end. row is captured by reference into the core's table.
        self.cast<analysis::PatternRecognizer&>().set_exclude_url_overlaps(
            row.exclude_url_overlaps);
      },
      "supported_language"_a = "id", "additional_project_names"_a = py::none());
}

}  // namespace zp::python
