// The recognizer package and the modules of the thirteen pattern recognizers.
// Each recognizer class is a Python subclass of the engine's PatternRecognizer
// (or of its credit-card recognizer) whose constructor is C++; analysis runs
// in the core.
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "analysis/pattern_recognizer.h"
#include "analysis/predefined/credit_card_recognizer.h"
#include "convert.h"
#include "core_library.h"
#include "engine_types.h"
#include "modules.h"
#include "recognizer_layout.h"
#include "recognizers/credit_card.h"
#include "recognizers/family.h"
#include "recognizers/project_name.h"
#include "shells.h"
#include "vocabulary/entities.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
using recognizers::FamilyDefinition;

py::object EntitiesEnum() {
  return py::module_::import("zuvo_privacy.pii_detector.constants").attr("Entities");
}

py::list PatternList(const std::vector<analysis::PatternPtr>& patterns) {
  py::list out;
  for (const auto& p : patterns) out.append(py::cast(p));
  return out;
}

template <typename Strings>
py::list StringList(const Strings& values) {
  py::list out;
  for (const auto& v : values) out.append(ToPyStr(std::string_view(v)));
  return out;
}

void BindEngineNames(py::module_& m) {
  m.attr("Pattern") = Engine().pattern;
  m.attr("PatternRecognizer") = Engine().pattern_recognizer;
  m.attr("Entities") = EntitiesEnum();
}

std::string LastComponent(const std::string& dotted) {
  return dotted.substr(dotted.rfind('.') + 1);
}

// A family recognizer as Python shows it and as the core defines it, with the
// lists that every instance of the module-level layout shares.
struct FamilyClass {
  const RecognizerLayout& layout;
  const FamilyDefinition& definition;
  py::object entity;  // the Entities member
  py::object patterns;
  py::object context;
};

// Puts the lists where the layout keeps them: on the module or in `ns`, the
// body of the class.
void PlaceFamilyLists(py::module_& m, py::dict& ns, const FamilyClass& f) {
  const RecognizerLayout& l = f.layout;
  if (l.layout == Layout::kModuleLevel) {
    m.attr(ToPyStr(l.patterns_attribute)) = f.patterns;
    m.attr(ToPyStr(l.context_attribute)) = f.context;
    return;
  }
  ns[ToPyStr(l.patterns_attribute)] = f.patterns;
  if (l.layout == Layout::kClassContext) ns[ToPyStr(l.context_attribute)] = f.context;
}

// The constructor of a family recognizer: the engine's PatternRecognizer made
// from the lists its layout names, then the definition's switches.
void InitFamilyRecognizer(const FamilyClass& f, py::handle base, py::object self,
                          py::object supported_language) {
  const RecognizerLayout& l = f.layout;
  py::object patterns = f.patterns;
  py::object context = f.context;
  if (l.layout != Layout::kModuleLevel) patterns = self.attr(ToPyStr(l.patterns_attribute));
  if (l.layout == Layout::kClassAttribute) context = StringList(f.definition.context);
  if (l.layout == Layout::kClassContext) context = self.attr(ToPyStr(l.context_attribute));
  base.attr("__init__")(self, "supported_entity"_a = f.entity, "patterns"_a = patterns,
                        "supported_language"_a = supported_language, "context"_a = context);
  auto& r = self.cast<analysis::PatternRecognizer&>();
  r.set_exclude_url_overlaps(f.definition.exclude_url_overlaps);
  r.set_extend_to_word_end(f.definition.extend_to_word_end);
}

}  // namespace

void RecognizerPackageBody(py::module_& m) {
  m.doc() = "A package for PII recognizer.";
  SetUpLogger(m, KeepManager::kNo);
  py::list all;
  for (const auto& l : PatternRecognizerLayouts()) {
    const std::string module = std::string(kRecognizerPackage) + "." + std::string(l.module_name);
    m.attr(ToPyStr(l.class_name)) = py::module_::import(module.c_str()).attr(ToPyStr(l.class_name));
    all.append(ToPyStr(l.class_name));
  }
  AddRecognizerPackageExports(m, all);
  m.attr("__all__") = all;
}

void FamilyRecognizerBody(py::module_& m) {
  const std::string module_name = LastComponent(m.attr("__name__").cast<std::string>());
  const RecognizerLayout* layout = LayoutOfModule(module_name);
  if (!layout || layout->layout == Layout::kOwnBody) {
    throw py::import_error("no recognizer for module " + module_name);
  }
  const FamilyDefinition& def = recognizers::FamilyDefinitionNamed(layout->class_name);
  m.doc() = ToPyStr(layout->module_doc);
  BindEngineNames(m);
  const FamilyClass family{*layout, def, EntitiesEnum()[ToPyStr(def.entity_member)],
                           PatternList(def.patterns), StringList(def.context)};

  py::dict ns;
  ns["__doc__"] = ToPyStr(layout->class_doc);
  PlaceFamilyLists(m, ns, family);
  py::object base = Engine().pattern_recognizer;
  py::object cls = MakeClass(m, def.class_name, py::make_tuple(base), ns);
  cls.attr("__init__") = py::cpp_function(
      [family, base](py::object self, py::object supported_language) {
        InitFamilyRecognizer(family, base, std::move(self), std::move(supported_language));
      },
      py::is_method(cls), "supported_language"_a = "id");
}

void CreditCardRecognizerBody(py::module_& m) {
  m.doc() = "Credit card recognizer with softened scores and Indonesian context.";
  py::object base = Engine().credit_card_recognizer;
  m.attr("BaseCreditCardRecognizer") = base;
  m.attr("CREDIT_CARD_BASE_SCORE") = recognizers::kCreditCardBaseScore;

  py::dict ns;
  ns["__doc__"] =
      "Recognize credit card numbers; reported only with a card-related word near them.";
  ns["DEFAULT_CONTEXT"] = StringList(recognizers::CreditCardDefaultContext());
  py::object normalize = py::cpp_function(
      [](py::handle term) { return term.attr("strip")().attr("lower")(); }, "term"_a,
      "Returns the term without surrounding white space, in lower case.");
  ns["_normalize_context_term"] = py::module_::import("builtins").attr("staticmethod")(normalize);
  py::object cls = MakeClass(m, "CreditCardRecognizer", py::make_tuple(base), ns);
  cls.attr("__init__") = py::cpp_function(
      [base](py::object self, py::object supported_language, py::kwargs kwargs) {
        base.attr("__init__")(self, "supported_language"_a = supported_language, **kwargs);
        py::object normalize_term = self.attr("_normalize_context_term");
        std::vector<std::string> base_terms, default_terms;
        py::object context = self.attr("context");
        if (!context.is_none()) {
          for (auto term : context) base_terms.push_back(normalize_term(term).cast<std::string>());
        }
        for (auto term : self.attr("DEFAULT_CONTEXT")) {
          default_terms.push_back(normalize_term(term).cast<std::string>());
        }
        self.attr("context") =
            StringList(recognizers::MergeContextTerms(base_terms, default_terms));
        recognizers::ApplyCreditCardScoreCap(self.cast<analysis::PatternRecognizer&>());
      },
      py::is_method(cls), "supported_language"_a = "id");
}

void ProjectNameRecognizerBody(py::module_& m) {
  m.doc() = "Recognizer for project and product names.";
  BindEngineNames(m);
  m.attr("overlaps_url") =
      py::module_::import("zuvo_privacy.pii_detector.utils.url_detection").attr("overlaps_url");
  py::object member = EntitiesEnum()["PROJECT"];
  py::object base = Engine().pattern_recognizer;

  py::dict ns;
  ns["__doc__"] = "Recognize project and product names.";
  py::list default_names = StringList(recognizers::DefaultProjectNames());
  ns["_default_project_names"] = default_names;
  ns["_context"] = StringList(recognizers::ProjectContext());
  ns["_deny_list"] = default_names;
  py::object cls = MakeClass(m, "ProjectNameRecognizer", py::make_tuple(base), ns);
  cls.attr("_generate_patterns") = py::cpp_function(
      [](py::object self, py::object additional_project_names) {
        std::vector<std::string> names =
            self.attr("_default_project_names").cast<std::vector<std::string>>();
        if (!additional_project_names.is_none()) {
          for (auto name : additional_project_names) names.push_back(name.cast<std::string>());
        }
        return PatternList(recognizers::GenerateProjectPatterns(names));
      },
      py::is_method(cls), "additional_project_names"_a = py::none());
  cls.attr("__init__") = py::cpp_function(
      [member, base](py::object self, py::object supported_language,
                     py::object additional_project_names) {
        self.attr("PATTERNS") = self.attr("_generate_patterns")(additional_project_names);
        base.attr("__init__")(
            self, "supported_entity"_a = member, "patterns"_a = self.attr("PATTERNS"),
            "supported_language"_a = supported_language, "context"_a = self.attr("_context"),
            "deny_list"_a = self.attr("_deny_list"));
        self.cast<analysis::PatternRecognizer&>().set_exclude_url_overlaps(true);
      },
      py::is_method(cls), "supported_language"_a = "id", "additional_project_names"_a = py::none());
}

}  // namespace zp::python
