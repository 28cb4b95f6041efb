// The recognizer package and the modules of the thirteen pattern recognizers.
// Each recognizer class is a Python subclass of the engine's PatternRecognizer
// (or of its credit-card recognizer) whose constructor is C++; analysis runs
// in the core.
#include <pybind11/stl.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/pattern_recognizer.h"
#include "analysis/predefined/credit_card_recognizer.h"
#include "convert.h"
#include "core_library.h"
#include "engine_types.h"
#include "modules.h"
#include "recognizers/credit_card.h"
#include "recognizers/family.h"
#include "recognizers/project_name.h"
#include "shells.h"
#include "vocabulary/entities.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
using recognizers::FamilyDefinition;
using recognizers::Layout;

constexpr std::string_view kRecognizerPackage = "zuvo_privacy.pii_detector.recognizer";

struct Export {
  std::string_view module;
  std::string_view class_name;
};

// The package's exports, in the order of its `__all__`.
constexpr std::array<Export, 13> kPatternExports = {{
    {"bank_account_number_recognizer", "BankAccountNumberRecognizer"},
    {"bpjs_number_recognizer", "BPJSNumberRecognizer"},
    {"credit_card_recognizer", "CreditCardRecognizer"},
    {"facebook_account_recognizer", "FacebookAccountRecognizer"},
    {"family_card_number_recognizer", "FamilyCardNumberRecognizer"},
    {"orvane_employee_id_recognizer", "OrvaneEmployeeIdRecognizer"},
    {"indonesian_phone_number_recognizer", "IndonesianPhoneNumberRecognizer"},
    {"ktp_recognizer", "KTPRecognizer"},
    {"linkedin_account_recognizer", "LinkedinAccountRecognizer"},
    {"money_recognizer", "MoneyRecognizer"},
    {"npwp_recognizer", "NPWPRecognizer"},
    {"organization_name_recognizer", "OrganizationNameRecognizer"},
    {"project_name_recognizer", "ProjectNameRecognizer"},
}};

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

// Makes a Python class `name` deriving from `base`, with `ns` as its body.

void BindEngineNames(py::module_& m) {
  m.attr("Pattern") = Engine().pattern;
  m.attr("PatternRecognizer") = Engine().pattern_recognizer;
  m.attr("Entities") = EntitiesEnum();
}

std::string LastComponent(const std::string& dotted) {
  return dotted.substr(dotted.rfind('.') + 1);
}

}  // namespace

void RecognizerPackageBody(py::module_& m) {
  m.doc() = "A package for PII recognizer.";
  py::object logger_manager = LoggerManagerClass();
  m.attr("LoggerManager") = logger_manager;
  py::list all;
  for (const auto& e : kPatternExports) {
    const std::string module = std::string(kRecognizerPackage) + "." + std::string(e.module);
    m.attr(ToPyStr(e.class_name)) = py::module_::import(module.c_str()).attr(ToPyStr(e.class_name));
    all.append(ToPyStr(e.class_name));
  }
  m.attr("logger") = logger_manager().attr("get_logger")(m.attr("__name__"));
  AddRecognizerPackageExports(m, all);
  m.attr("__all__") = all;
}

void FamilyRecognizerBody(py::module_& m) {
  const std::string module_name = LastComponent(m.attr("__name__").cast<std::string>());
  const FamilyDefinition* found = nullptr;
  for (const auto& d : recognizers::FamilyDefinitions()) {
    if (d.module_name == module_name) found = &d;
  }
  if (!found) throw py::import_error("no recognizer for module " + module_name);
  const FamilyDefinition& def = *found;

  m.doc() = ToPyStr(def.module_doc);
  BindEngineNames(m);
  py::object member = EntitiesEnum()[ToPyStr(def.entity_member)];
  py::list patterns = PatternList(def.patterns);
  py::list context = StringList(def.context);

  py::dict ns;
  ns["__doc__"] = ToPyStr(def.class_doc);
  py::object shared_patterns = patterns;
  py::object shared_context = context;
  if (def.layout == Layout::kModuleLevel) {
    m.attr(ToPyStr(def.patterns_attribute)) = patterns;
    m.attr(ToPyStr(def.context_attribute)) = context;
  } else {
    ns[ToPyStr(def.patterns_attribute)] = patterns;
    if (def.layout == Layout::kClassContext) ns[ToPyStr(def.context_attribute)] = context;
  }
  py::object base = Engine().pattern_recognizer;
  py::object cls = MakeClass(m, def.class_name, py::make_tuple(base), ns);
  cls.attr("__init__") = py::cpp_function(
      [&def, member, shared_patterns, shared_context, base](py::object self,
                                                            py::object supported_language) {
        py::object patterns_arg, context_arg;
        switch (def.layout) {
          case Layout::kModuleLevel:
            patterns_arg = shared_patterns;
            context_arg = shared_context;
            break;
          case Layout::kClassAttribute:
            patterns_arg = self.attr(ToPyStr(def.patterns_attribute));
            context_arg = StringList(def.context);
            break;
          case Layout::kClassContext:
            patterns_arg = self.attr(ToPyStr(def.patterns_attribute));
            context_arg = self.attr(ToPyStr(def.context_attribute));
            break;
        }
        base.attr("__init__")(self, "supported_entity"_a = member, "patterns"_a = patterns_arg,
                              "supported_language"_a = supported_language,
                              "context"_a = context_arg);
        auto& r = self.cast<analysis::PatternRecognizer&>();
        r.set_exclude_url_overlaps(def.exclude_url_overlaps);
        r.set_extend_to_word_end(def.extend_to_word_end);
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
