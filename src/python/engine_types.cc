// Python bindings of the analysis engine:
//   RecognizerResult, RecognitionMetadata, AnalysisExplanation, Pattern,
//   EntityRecognizer (subclassable), PatternRecognizer (subclassable),
//   CreditCardRecognizer, EmailRecognizer, PhoneRecognizer (the engine's
//   predefined ones), RemoteRecognizer (subclassable).
#include "engine_types.h"

#include <pybind11/gil_safe_call_once.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/entity_recognizer.h"
#include "analysis/pattern.h"
#include "analysis/pattern_recognizer.h"
#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "analysis_types.h"
#include "convert.h"
#include "predefined_recognizers/credit_card_recognizer.h"
#include "predefined_recognizers/email_recognizer.h"
#include "predefined_recognizers/phone_recognizer.h"
#include "remote/remote_recognizer.h"
#include "routines.h"
#include "type_scope.h"

namespace zp::python {
namespace {

using analysis::AnalysisExplanation;
using analysis::AnalyzeOptions;
using analysis::EntityRecognizer;
using analysis::Pattern;
using analysis::PatternPtr;
using analysis::PatternRecognizer;
using analysis::RecognitionMetadata;
using analysis::RecognizerResult;
using analysis::Subject;
using analysis::predefined::CreditCardRecognizer;
using nlp::NlpArtifacts;
using namespace pybind11::literals;

// State a Python-made recognizer keeps beside the core object: the very list
// objects it was given (callers may rely on their identity) and which
// operations its Python class overrides, looked up once at construction.
struct PythonSide {
  // The list object the Python caller passed as patterns or set through the `patterns` property.
  // It stays null when none was given, and the property then builds a new list from the core's
  // patterns on each read.
  py::object py_patterns;
  // The context list object the caller gave, under the same rule as py_patterns: null means the
  // `context` property builds a new list of the core's strings on each read.
  py::object py_context;
  // FinishConstruction sets these four flags once, after pybind11 has built the object. While a
  // flag is false, the trampoline calls the C++ base directly and never takes the GIL for that
  // operation.
  bool overrides_analyze = false;
  bool overrides_validate = false;
  bool overrides_invalidate = false;
  bool overrides_enhance = false;
};

// Returns the bound method `name` of the Python object behind `self`.
// py::get_override would skip methods written in C++, which the system's own
// Python classes use.
template <typename T>
py::object PyMethod(const T* self, const char* name) {
  // The reference policy returns the Python object already registered for `self`. Attribute lookup
  // therefore goes through the object's Python class, where a subclass's method wins over the
  // bound C++ one.
  return py::cast(self, py::return_value_policy::reference).attr(name);
}

// Returns what `override`, a Python `enhance_using_context`, makes of the
// findings. Needs the GIL.
std::vector<RecognizerResult> CallEnhanceOverride(py::object override, const Subject& subject,
                                                  std::vector<RecognizerResult> raw,
                                                  const std::vector<RecognizerResult>& others,
                                                  const NlpArtifacts* artifacts,
                                                  const std::vector<std::string>& context) {
  // Arguments are passed by keyword, so the override's parameters must be named text,
  // raw_recognizer_results, other_raw_recognizer_results, nlp_artifacts and context. ToResults
  // turns the returned list back into core results, so every item must be a RecognizerResult.
  return ToResults(override(
      "text"_a = SubjectText(subject), "raw_recognizer_results"_a = ResultsToPython(std::move(raw)),
      "other_raw_recognizer_results"_a = ResultsToPython(others),
      "nlp_artifacts"_a = ToPyArtifacts(artifacts, subject), "context"_a = py::cast(context)));
}

// The trampoline of every recognizer type: a Python subclass's own `analyze`
// and `enhance_using_context` are called through Python, the rest stays C++.
template <typename Base>
class PyRecognizerOf : public Base, public PythonSide, public py::trampoline_self_life_support {
 public:
  using Base::Base;

  // The engine may call this from code that has released the GIL, as RunCoreAnalysis does around
  // core work. For that reason the GIL is taken only inside the branch that actually calls Python.
  std::vector<RecognizerResult> Analyze(const Subject& subject,
                                        const std::vector<std::string>& entities,
                                        const NlpArtifacts* artifacts,
                                        const AnalyzeOptions& options) override {
    if (overrides_analyze) {
      py::gil_scoped_acquire gil;
      // The pointer is cast to Base, the C++ type pybind11 registered, so that the lookup finds
      // this object's own Python wrapper.
      py::object override = PyMethod(static_cast<const Base*>(this), "analyze");
      py::object text = SubjectText(subject);
      py::object py_artifacts = ToPyArtifacts(artifacts, subject);
      // Pattern recognizers get their four arguments by position, with the regex flags fourth.
      // When options.regex_flags is unset, that fourth argument is None. Other recognizers get
      // only text, entities and nlp_artifacts, by keyword.
      if constexpr (std::is_base_of_v<PatternRecognizer, Base>) {
        // Pattern recognizers alone take the flags.
        py::object flags = options.regex_flags ? py::cast(*options.regex_flags) : py::none();
        return ToResults(override(text, py::cast(entities), py_artifacts, flags));
      } else {
        return ToResults(override("text"_a = text, "entities"_a = py::cast(entities),
                                  "nlp_artifacts"_a = py_artifacts));
      }
    }
    // An abstract Base has no core Analyze to fall back to. A subclass that defines no `analyze`
    // of its own therefore raises TypeError at analysis time rather than at construction.
    if constexpr (std::is_abstract_v<Base>) {
      throw py::type_error("EntityRecognizer subclasses must implement analyze");
    } else {
      return Base::Analyze(subject, entities, artifacts, options);
    }
  }
  std::vector<RecognizerResult> EnhanceUsingContext(
      const Subject& subject, std::vector<RecognizerResult> raw,
      const std::vector<RecognizerResult>& others, const NlpArtifacts* artifacts,
      const std::vector<std::string>& context) override {
    // With no Python override, the findings pass through untouched. This matches the Python-level
    // default `enhance_using_context`, which returns its input.
    if (!overrides_enhance) return raw;
    py::gil_scoped_acquire gil;
    return CallEnhanceOverride(PyMethod(static_cast<const Base*>(this), "enhance_using_context"),
                               subject, std::move(raw), others, artifacts, context);
  }
};

// Adds the validate and invalidate hooks that only pattern recognizers have. PhoneRecognizer is
// wrapped with PyRecognizerOf alone, so it has neither hook.
template <typename Base>
class PyPatternRecognizerOf : public PyRecognizerOf<Base> {
 public:
  using PyRecognizerOf<Base>::PyRecognizerOf;

  // A Python `validate_result` that returns None gives nullopt, meaning no verdict. Any other
  // return value is cast to bool.
  std::optional<bool> ValidateResult(std::u32string_view matched) const override {
    if (this->overrides_validate) {
      py::gil_scoped_acquire gil;
      py::object r = PyMethod(static_cast<const Base*>(this), "validate_result")(ToPyStr(matched));
      if (r.is_none()) return std::nullopt;
      return r.template cast<bool>();
    }
    return Base::ValidateResult(matched);
  }
  // The Python `invalidate_result` must return something castable to bool; None is not mapped to a
  // default here.
  bool InvalidateResult(std::u32string_view matched) const override {
    if (this->overrides_invalidate) {
      py::gil_scoped_acquire gil;
      return PyMethod(static_cast<const Base*>(this), "invalidate_result")(ToPyStr(matched))
          .template cast<bool>();
    }
    return Base::InvalidateResult(matched);
  }
};

using PyEntityRecognizer = PyRecognizerOf<EntityRecognizer>;
using PyPatternRecognizer = PyPatternRecognizerOf<PatternRecognizer>;
using PyCreditCardRecognizer = PyPatternRecognizerOf<CreditCardRecognizer>;
using PyEmailRecognizer = PyPatternRecognizerOf<analysis::predefined::EmailRecognizer>;
using PyPhoneRecognizer = PyRecognizerOf<analysis::predefined::PhoneRecognizer>;

// Returns null for any recognizer built without a trampoline, since only trampoline types derive
// from PythonSide. Every caller treats null as "no kept lists, no overrides".
PythonSide* SideOf(EntityRecognizer& r) { return dynamic_cast<PythonSide*>(&r); }

// None gives an empty vector. Every item must cast to a Pattern, or the cast raises and no vector
// is returned.
std::vector<PatternPtr> ToPatterns(py::handle list) {
  std::vector<PatternPtr> out;
  if (list.is_none()) return out;
  for (auto item : list) out.push_back(item.cast<PatternPtr>());
  return out;
}

// Runs the core analysis of `self` as a `Recognizer` without the GIL,
// skipping any Python override of `analyze` (the caller is that method).
template <typename Recognizer>
py::list RunCoreAnalysis(Recognizer& self, py::handle text, py::handle entities,
                         const AnalyzeOptions& options) {
  // Both conversions touch Python objects, so they happen while the GIL is still held. The Subject
  // keeps the code points together with the original text object. A non-str text raises TypeError
  // from ToCodePoints.
  Subject subject(ToCodePoints(text), text.ptr());
  std::vector<std::string> requested = ToStrings(entities);
  std::vector<RecognizerResult> results;
  {
    py::gil_scoped_release release;
    // The call is qualified with Recognizer::, which skips virtual dispatch into the trampoline. A
    // Python `analyze` that calls super().analyze therefore reaches the core instead of calling
    // itself again. No NLP artifacts are passed.
    results = self.Recognizer::Analyze(subject, requested, nullptr, options);
  }
  // The GIL is held again once the release scope above has ended, which building the Python list
  // requires.
  return ResultsToPython(std::move(results));
}

// The unnamed parameter is nlp_artifacts: it is accepted so the Python signature matches and is
// then ignored. Only regex_flags reaches the core, as the AnalyzeOptions.
py::list RunPatternAnalysis(PatternRecognizer& self, py::handle text, py::handle entities,
                            py::handle, std::optional<uint32_t> regex_flags) {
  return RunCoreAnalysis(self, text, entities, AnalyzeOptions{regex_flags});
}

// After construction by pybind11: default name, identity of the given lists,
// overrides looked up once, then `load` as every recognizer does.
void FinishConstruction(py::handle self, py::handle base_type) {
  // Every bound recognizer class derives from EntityRecognizer, so this cast holds for each type
  // that WrapInit is applied to.
  auto& r = self.cast<EntityRecognizer&>();
  py::object type = py::type::of(self);
  // The constructors turn a None name into "". For example, `class MyRec(PatternRecognizer)` built
  // without a name ends up named "MyRec".
  if (r.name().empty()) r.set_name(type.attr("__name__").cast<std::string>());
  if (PythonSide* side = SideOf(r)) {
    // An attribute the subclass inherits unchanged is the very object found on base_type, so it
    // does not count as an override. For the bound class itself, all four flags stay false. The
    // hasattr guard keeps validate and invalidate false on types whose base lacks them, such as
    // EntityRecognizer.
    auto overrides = [&](const char* name) {
      return py::hasattr(base_type, name) &&
             type.attr(name).ptr() != py::getattr(base_type, name).ptr();
    };
    side->overrides_analyze = overrides("analyze");
    side->overrides_validate = overrides("validate_result");
    side->overrides_invalidate = overrides("invalidate_result");
    side->overrides_enhance = overrides("enhance_using_context");
  }
  // `load` is called through Python, so a subclass's own `load` runs. If it raises, is_loaded is
  // never set and construction fails.
  self.attr("load")();
  r.set_is_loaded(true);
}

void WrapInit(py::object cls) {
  // Captures the class being bound as the base for the override check. A subclass of
  // CreditCardRecognizer is then compared against CreditCardRecognizer's entries rather than
  // EntityRecognizer's.
  ExtendInit(cls, [base = cls](py::object self) { FinishConstruction(self, base); });
}

// Keeps the very list objects a Python caller gave, for their identity.
void KeepGivenLists(PythonSide& side, py::handle patterns, py::handle context) {
  // A None argument leaves the field null, so the property falls back to a fresh list. Borrowing
  // adds a reference, so the kept list outlives the caller's own reference to it.
  if (!patterns.is_none()) side.py_patterns = py::reinterpret_borrow<py::object>(patterns);
  if (!context.is_none()) side.py_context = py::reinterpret_borrow<py::object>(context);
}

// A list property that gives back the very object a Python caller set
// (`kept`), else a new list of the core's values (`get`); `set` gives the
// core the caller's values.
template <typename Class, typename Get, typename Set>
void DefKeptList(Class& cls, const char* name, py::object PythonSide::*kept, Get get, Set set) {
  using T = typename Class::type;
  // `side->*kept` is tested for a non-null object, not for truthiness. A caller who set `context =
  // []` gets that same empty list object back.
  cls.def_property(
      name,
      [kept, get](T& r) -> py::object {
        PythonSide* side = SideOf(r);
        return side && side->*kept ? side->*kept : get(r);
      },
      [kept, set](T& r, py::handle list) {
        set(r, list);
        // The core setter runs first, so a list with a non-str item raises before the kept object
        // is replaced. The core keeps the converted values as they were when set. Later changes to
        // the kept Python list show through the getter but do not reach the core.
        if (PythonSide* side = SideOf(r)) side->*kept = py::reinterpret_borrow<py::object>(list);
      });
}

// The to_dict and __repr__ of AnalysisExplanation both use this dict of the ten fields.
py::dict ExplanationToDict(const AnalysisExplanation& e) {
  return py::dict("recognizer"_a = e.recognizer, "pattern_name"_a = e.pattern_name,
                  "pattern"_a = e.pattern, "original_score"_a = e.original_score,
                  "score"_a = e.score, "textual_explanation"_a = e.textual_explanation,
                  "score_context_improvement"_a = e.score_context_improvement,
                  "supportive_context_word"_a = e.supportive_context_word,
                  "validation_result"_a = e.validation_result, "regex_flags"_a = e.regex_flags);
}

py::dict MetadataToDict(const RecognitionMetadata& m) {
  py::dict d;
  // Keys go through ToPyStr, so a key holding a lone surrogate comes back as the same Python str.
  for (const auto& [k, v] : m.entries()) d[ToPyStr(k)] = FromMetadataValue(v);
  return d;
}

void BindMetadata(py::module_& scope, EngineTypes& t) {
  Class<RecognitionMetadata> metadata(scope, "RecognitionMetadata",
                                      "Facts a recognizer attached to a finding.");
  metadata.def_init()
      .def("__getitem__",
           [](const RecognitionMetadata& m, const std::string& key) {
             const auto* v = m.Find(key);
             // RaiseWithText carries the key into the KeyError even when it holds lone surrogates,
             // which a C-string message could not.
             if (!v) RaiseWithText(PyExc_KeyError, key);
             return FromMetadataValue(*v);
           })
      .def("__setitem__", [](RecognitionMetadata& m, std::string key,
                             py::handle value) { m.Set(std::move(key), ToMetadataValue(value)); })
      .def("__delitem__",
           [](RecognitionMetadata& m, const std::string& key) {
             if (!m.Erase(key)) RaiseWithText(PyExc_KeyError, key);
           })
      .def("__contains__",
           [](const RecognitionMetadata& m, py::handle key) {
             // A key that is not a str gives False instead of raising TypeError, as `in` does for
             // a dict that lacks the key.
             return py::isinstance<py::str>(key) && m.Find(key.cast<std::string>());
           })
      .def("__len__", &RecognitionMetadata::size);
  // The iterator and the views are a dict's, of a copy.
  for (const char* name : {"__iter__", "keys", "values", "items"}) {
    // Each call builds a new dict, so iterators and views show the entries as they were at the
    // call. Later changes to the metadata do not appear in them.
    metadata.def(name,
                 [name](const RecognitionMetadata& m) { return MetadataToDict(m).attr(name)(); });
  }
  metadata
      .def(
          "get",
          [](const RecognitionMetadata& m, const std::string& key, py::object fallback) {
            const auto* v = m.Find(key);
            // The fallback object is returned as given, with no conversion. It is None when the
            // caller passes no default.
            return v ? FromMetadataValue(*v) : fallback;
          },
          "key"_a, "default"_a = py::none())
      .def("copy", &MetadataToDict)
      .def("__eq__",
           [](const RecognitionMetadata& m, py::handle other) {
             // Metadata is compared in C++ against another RecognitionMetadata and as converted
             // dicts against a plain dict. Anything else is unequal, and False is returned rather
             // than NotImplemented.
             if (py::isinstance<RecognitionMetadata>(other)) {
               return m == other.cast<const RecognitionMetadata&>();
             }
             if (PyDict_Check(other.ptr())) return MetadataToDict(m).equal(other);
             return false;
           })
      .def("__repr__", [](const RecognitionMetadata& m) { return py::repr(MetadataToDict(m)); });
  // Setting __hash__ to None makes instances unhashable, as a mutable mapping with __eq__ must be.
  metadata.attr("__hash__") = py::none();
  // Other bindings reach the bound classes through EngineTypes, so each Bind function stores its
  // class there.
  t.recognition_metadata = metadata;
}

void BindExplanation(py::module_& scope, EngineTypes& t) {
  Classh<AnalysisExplanation> explanation(scope, "AnalysisExplanation",
                                          "Why a finding was made and how its score changed.");
  explanation
      .def_init(
          [](std::string recognizer, double original_score, std::optional<std::string> pattern_name,
             std::optional<std::string> pattern, std::optional<bool> validation_result,
             std::optional<std::string> textual_explanation, std::optional<int64_t> regex_flags) {
            // Each optional argument left as None arrives as an empty optional.
            return std::make_shared<AnalysisExplanation>(
                std::move(recognizer), original_score, std::move(pattern_name), std::move(pattern),
                validation_result, std::move(textual_explanation), regex_flags);
          },
          "recognizer"_a, "original_score"_a, "pattern_name"_a = py::none(),
          "pattern"_a = py::none(), "validation_result"_a = py::none(),
          "textual_explanation"_a = py::none(), "regex_flags"_a = py::none())
      .def_readwrite("recognizer", &AnalysisExplanation::recognizer)
      .def_readwrite("original_score", &AnalysisExplanation::original_score)
      .def_readwrite("score", &AnalysisExplanation::score)
      .def_readwrite("pattern_name", &AnalysisExplanation::pattern_name)
      .def_readwrite("pattern", &AnalysisExplanation::pattern)
      .def_readwrite("validation_result", &AnalysisExplanation::validation_result)
      .def_readwrite("textual_explanation", &AnalysisExplanation::textual_explanation)
      .def_readwrite("regex_flags", &AnalysisExplanation::regex_flags)
      .def_readwrite("score_context_improvement", &AnalysisExplanation::score_context_improvement)
      .def_readwrite("supportive_context_word", &AnalysisExplanation::supportive_context_word)
      .def("set_improved_score", &AnalysisExplanation::SetImprovedScore, "score"_a)
      .def("set_supportive_context_word", &AnalysisExplanation::SetSupportiveContextWord, "word"_a)
      .def("append_textual_explanation_line", &AnalysisExplanation::AppendTextualExplanationLine,
           "text"_a)
      .def("to_dict", &ExplanationToDict)
      .def("__repr__", [](const AnalysisExplanation& e) {
        // For example, the result reads "AnalysisExplanation({'recognizer': ..., ...})", which is
        // the dict's repr wrapped in the type name.
        return "AnalysisExplanation(" + py::repr(ExplanationToDict(e)).cast<std::string>() + ")";
      });
  t.analysis_explanation = explanation;
}

RecognizerResult NewResult(std::string entity_type, int64_t start, int64_t end, double score,
                           std::shared_ptr<AnalysisExplanation> analysis_explanation,
                           py::handle recognition_metadata) {
  // ToMetadata accepts a dict, a RecognitionMetadata or None; None gives empty metadata.
  return RecognizerResult{.entity_type = std::move(entity_type),
                          .start = start,
                          .end = end,
                          .score = score,
                          .analysis_explanation = std::move(analysis_explanation),
                          .recognition_metadata = ToMetadata(recognition_metadata)};
}

py::dict ResultToDict(RecognizerResult& r) {
  return py::dict("entity_type"_a = r.entity_type, "start"_a = r.start, "end"_a = r.end,
                  "score"_a = r.score, "analysis_explanation"_a = analysis::OwnExplanation(r),
                  "recognition_metadata"_a = MetadataToDict(r.recognition_metadata));
}

std::string ResultRepr(const RecognizerResult& r) {
  // Python's float repr is used for the score, so 0.85 prints as "0.85" and 1 as "1.0", not
  // std::to_string's "1.000000". A whole result reads, for example, "type: EMAIL, start: 3, end:
  // 17, score: 0.85".
  return "type: " + r.entity_type + ", start: " + std::to_string(r.start) +
         ", end: " + std::to_string(r.end) +
         ", score: " + py::repr(py::float_(r.score)).cast<std::string>();
}

void BindResult(py::module_& scope, EngineTypes& t) {
  Class<RecognizerResult> result(scope, "RecognizerResult",
                                 "A finding: an entity type over a span of text, with a score.");
  // The getter and to_dict both go through analysis::OwnExplanation rather than reading
  // analysis_explanation directly.
  result
      .def_init(&NewResult, "entity_type"_a, "start"_a, "end"_a, "score"_a,
                "analysis_explanation"_a = py::none(), "recognition_metadata"_a = py::none())
      .def_readwrite("entity_type", &RecognizerResult::entity_type)
      .def_readwrite("start", &RecognizerResult::start)
      .def_readwrite("end", &RecognizerResult::end)
      .def_readwrite("score", &RecognizerResult::score)
      .def_property(
          "analysis_explanation", [](RecognizerResult& r) { return analysis::OwnExplanation(r); },
          [](RecognizerResult& r, std::shared_ptr<AnalysisExplanation> explanation) {
            r.analysis_explanation = std::move(explanation);
            r.explanation_shared = false;
          })
      .def_property(
          "recognition_metadata",
          [](RecognizerResult& r) -> RecognitionMetadata& { return r.recognition_metadata; },
          [](RecognizerResult& r, py::handle m) { r.recognition_metadata = ToMetadata(m); },
          py::return_value_policy::reference_internal)
      .def("intersects", &RecognizerResult::SharedLength, "other"_a,
           "Returns how many characters the two spans share.")
      .def("contained_in", &RecognizerResult::ContainedIn, "other"_a)
      .def(
          "contains",
          [](const RecognizerResult& a, const RecognizerResult& b) { return b.ContainedIn(a); },
          "other"_a)
      .def("equal_indices", &RecognizerResult::EqualIndices, "other"_a)
      .def("to_dict", &ResultToDict)
      .def("__eq__",
           [](const RecognizerResult& a, py::handle other) {
             // Equality uses the core's SameFinding. Comparing with any other type gives False.
             return py::isinstance<RecognizerResult>(other) &&
                    a.SameFinding(other.cast<const RecognizerResult&>());
           })
      .def("__hash__",
           [](const RecognizerResult& r) {
             // The hash uses only entity type, start, end and score. The explanation and the
             // metadata do not affect it.
             return py::hash(py::make_tuple(r.entity_type, r.start, r.end, r.score));
           })
      .def("__repr__", &ResultRepr);
  // These class attributes expose the core's metadata key names as plain strings, for Python code
  // to index recognition_metadata with.
  result.attr("RECOGNIZER_NAME_KEY") = std::string(analysis::kRecognizerNameKey);
  result.attr("RECOGNIZER_IDENTIFIER_KEY") = std::string(analysis::kRecognizerIdentifierKey);
  result.attr("IS_SCORE_ENHANCED_BY_CONTEXT_KEY") =
      std::string(analysis::kIsScoreEnhancedByContextKey);
  t.recognizer_result = result;
}

void BindPattern(py::module_& scope, EngineTypes& t) {
  // `regex` is read-only after construction, while name and score can be set.
  Classh<Pattern> pattern(scope, "Pattern", "A named regular expression and its score.");
  pattern
      .def_init(
          [](std::string name, std::string regex, double score) {
            return std::make_shared<Pattern>(std::move(name), std::move(regex), score);
          },
          "name"_a, "regex"_a, "score"_a)
      .def_property("name", &Pattern::name, &Pattern::set_name)
      .def_property_readonly("regex", &Pattern::regex)
      .def_property("score", &Pattern::score, &Pattern::set_score)
      .def("to_dict",
           [](const Pattern& p) {
             return py::dict("name"_a = p.name(), "regex"_a = p.regex(), "score"_a = p.score());
           })
      .def("__repr__", [](const Pattern& p) {
        // Name and regex pass through ToPyStr, so a lone surrogate shows as a Python escape in the
        // repr instead of failing to decode.
        return "Pattern(name=" + py::repr(ToPyStr(p.name())).cast<std::string>() +
               ", regex=" + py::repr(ToPyStr(p.regex())).cast<std::string>() +
               ", score=" + py::repr(py::float_(p.score())).cast<std::string>() + ")";
      });
  t.pattern = pattern;
}

// Defines the constructor of a recognizer of trampoline type `Py` from the
// arguments of EntityRecognizer's; `kKeepContext` says whether it keeps the
// caller's context list object.
template <typename Py, bool kKeepContext, typename Class>
void DefEntityInit(Class& cls) {
  // A None supported_entities or context becomes an empty list. A None name becomes "", which
  // FinishConstruction then replaces with the class name.
  cls.def_init(
      [](py::handle supported_entities, std::optional<std::string> name,
         std::string supported_language, std::string version, py::handle context) {
        auto r = std::make_unique<Py>(ToStrings(supported_entities), name.value_or(""),
                                      std::move(supported_language), std::move(version),
                                      ToStrings(context));
        // The context list object is kept only when kKeepContext is true. RemoteRecognizer passes
        // false, so its inherited `context` property builds a new list on every read.
        if (kKeepContext) KeepGivenLists(*r, py::none(), context);
        return r;
      },
      "supported_entities"_a, "name"_a = py::none(),
      "supported_language"_a = EntityRecognizer::kDefaultLanguage,
      "version"_a = EntityRecognizer::kDefaultVersion, "context"_a = py::none());
}

void BindEntityRecognizer(py::module_& scope, EngineTypes& t) {
  Classh<EntityRecognizer, PyEntityRecognizer> entity(
      scope, "EntityRecognizer", "Base of every recognizer; subclass it and implement analyze.");
  DefEntityInit<PyEntityRecognizer, true>(entity);
  entity
      .def_property("supported_entities", &EntityRecognizer::supported_entities,
                    &EntityRecognizer::set_supported_entities)
      .def_property("name", &EntityRecognizer::name, &EntityRecognizer::set_name)
      .def_property("supported_language", &EntityRecognizer::supported_language,
                    &EntityRecognizer::set_supported_language)
      .def_property("version", &EntityRecognizer::version, &EntityRecognizer::set_version);
  // `context` returns the caller's own list object when one was given, else a new list of the
  // core's strings.
  DefKeptList(
      entity, "context", &PythonSide::py_context,
      [](const EntityRecognizer& r) { return StrList(r.context()); },
      [](EntityRecognizer& r, py::handle context) { r.set_context(ToStrings(context)); });
  entity.def_property("is_loaded", &EntityRecognizer::is_loaded, &EntityRecognizer::set_is_loaded)
      .def_property_readonly("id", &EntityRecognizer::id)
      .def(
          "load", [](EntityRecognizer&) {}, "Loads what the recognizer needs; nothing here.")
      .def(
          "analyze",
          [](EntityRecognizer&, py::handle, py::handle, py::handle) -> py::object {
            // This Python-level body raises only when called directly. When the engine analyzes
            // and the subclass has no `analyze`, the trampoline raises the same TypeError from
            // C++.
            throw py::type_error("EntityRecognizer subclasses must implement analyze");
          },
          "text"_a, "entities"_a, "nlp_artifacts"_a = py::none())
      .def(
          "enhance_using_context",
          [](EntityRecognizer&, py::handle, py::object raw_recognizer_results, py::handle,
             py::handle, py::handle) { return raw_recognizer_results; },
          "text"_a, "raw_recognizer_results"_a, "other_raw_recognizer_results"_a, "nlp_artifacts"_a,
          "context"_a = py::none())
      .def("get_supported_entities", &EntityRecognizer::supported_entities)
      .def("get_supported_language", &EntityRecognizer::supported_language)
      .def("get_version", &EntityRecognizer::version);
  // The construction hook is attached once the class is fully defined, so every instance,
  // including those of Python subclasses, gets a name, override flags and a `load` call.
  WrapInit(entity);
  t.entity_recognizer = entity;
}

// Lists given as None become empty here, unlike the predefined recognizers, which keep their
// defaults. The patterns and context objects are kept for identity, but the deny list is not, so
// `deny_list` builds a new list on every read.
std::unique_ptr<PyPatternRecognizer> NewPatternRecognizer(
    std::string supported_entity, std::optional<std::string> name, std::string supported_language,
    py::handle patterns, py::handle deny_list, py::handle context, double deny_list_score,
    uint32_t global_regex_flags, std::string version) {
  analysis::PatternRecognizerOptions o;
  o.supported_entity = std::move(supported_entity);
  o.name = name.value_or("");
  o.supported_language = std::move(supported_language);
  o.patterns = ToPatterns(patterns);
  o.deny_list = ToStrings(deny_list);
  o.context = ToStrings(context);
  o.deny_list_score = deny_list_score;
  o.global_regex_flags = global_regex_flags;
  o.version = std::move(version);
  auto r = std::make_unique<PyPatternRecognizer>(std::move(o));
  KeepGivenLists(*r, patterns, context);
  return r;
}

// Returns a predefined pattern recognizer of trampoline type `Py`, made from
// its options type `Options`; unset lists keep the recognizer's defaults.
template <typename Py, typename Options>
std::unique_ptr<Py> NewPredefinedPatternRecognizer(py::handle patterns, py::handle context,
                                                   std::string supported_language,
                                                   std::string supported_entity,
                                                   std::optional<std::string> name) {
  // A None list leaves the Options default in place. For example, `CreditCardRecognizer()` keeps
  // its built-in patterns, its py_patterns stays null, and `patterns` reads back a new list of
  // those defaults.
  Options o;
  if (!patterns.is_none()) o.patterns = ToPatterns(patterns);
  if (!context.is_none()) o.context = ToStrings(context);
  o.supported_language = std::move(supported_language);
  o.supported_entity = std::move(supported_entity);
  o.name = name.value_or("");
  auto r = std::make_unique<Py>(std::move(o));
  KeepGivenLists(*r, patterns, context);
  return r;
}

void BindPatternRecognizer(py::module_& scope, EngineTypes& t) {
  // PatternRecognizer is bound with EntityRecognizer as its Python base, so it inherits `load`,
  // `name`, `context` and the other base properties.
  Classh<PatternRecognizer, EntityRecognizer, PyPatternRecognizer> pattern_recognizer(
      scope, "PatternRecognizer",
      "Reports every match of its patterns and every deny-list word as a finding.");
  pattern_recognizer.def_init(&NewPatternRecognizer, "supported_entity"_a, "name"_a = py::none(),
                              "supported_language"_a = EntityRecognizer::kDefaultLanguage,
                              "patterns"_a = py::none(), "deny_list"_a = py::none(),
                              "context"_a = py::none(), "deny_list_score"_a = 1.0,
                              "global_regex_flags"_a = regex::kDefaultRecognizerFlags,
                              "version"_a = EntityRecognizer::kDefaultVersion);
  DefKeptList(
      pattern_recognizer, "patterns", &PythonSide::py_patterns,
      [](const PatternRecognizer& r) { return PatternList(r.patterns()); },
      [](PatternRecognizer& r, py::handle patterns) { r.set_patterns(ToPatterns(patterns)); });
  pattern_recognizer
      .def_property(
          "deny_list", [](PatternRecognizer& r) { return StrList(r.deny_list()); },
          [](PatternRecognizer& r, py::handle words) { r.set_deny_list(ToStrings(words)); })
      .def_property("deny_list_score", &PatternRecognizer::deny_list_score,
                    &PatternRecognizer::set_deny_list_score)
      .def_property("global_regex_flags", &PatternRecognizer::global_regex_flags,
                    &PatternRecognizer::set_global_regex_flags)
      .def_property_readonly("supported_entity", &PatternRecognizer::supported_entity)
      .def("analyze", &RunPatternAnalysis, "text"_a, "entities"_a = py::none(),
           "nlp_artifacts"_a = py::none(), "regex_flags"_a = py::none(),
           "Returns the findings of every pattern and deny-list word in text.")
      .def(
          "validate_result", [](PatternRecognizer&, py::handle) { return py::none(); },
          "pattern_text"_a)
      .def(
          "invalidate_result", [](PatternRecognizer&, py::handle) { return false; },
          "pattern_text"_a);
  WrapInit(pattern_recognizer);
  t.pattern_recognizer = pattern_recognizer;
}

// Returns the bound class of a predefined pattern recognizer: `Recognizer`
// with its trampoline `Py`, made from its options type `Options`.
template <typename Recognizer, typename Py, typename Options>
py::object BindPredefinedPatternRecognizer(py::module_& scope, const char* name, const char* doc,
                                           std::string_view entity) {
  // Predefined classes derive from PatternRecognizer in Python, so they inherit its analyze, its
  // hooks and its list properties. Their constructor offers only patterns, context, language,
  // entity and name.
  Classh<Recognizer, PatternRecognizer, Py> cls(scope, name, doc);
  cls.def_init(&NewPredefinedPatternRecognizer<Py, Options>, "patterns"_a = py::none(),
               "context"_a = py::none(),
               "supported_language"_a = EntityRecognizer::kDefaultLanguage,
               "supported_entity"_a = std::string(entity), "name"_a = py::none());
  WrapInit(cls);
  return cls;
}

void BindPhoneRecognizer(py::module_& scope, EngineTypes& t) {
  using analysis::predefined::PhoneRecognizer;
  // PhoneRecognizer derives from EntityRecognizer, not PatternRecognizer. It therefore has no
  // patterns, deny list or validation hooks, and its analyze takes no regex flags.
  Classh<PhoneRecognizer, EntityRecognizer, PyPhoneRecognizer> phone(
      scope, "PhoneRecognizer", "Telephone numbers, through libphonenumber.");
  phone
      .def_init(
          [](py::handle context, std::string supported_language, std::string supported_entity,
             py::handle supported_regions, std::optional<std::string> name) {
            analysis::predefined::PhoneOptions o;
            if (!context.is_none()) o.context = ToStrings(context);
            o.supported_language = std::move(supported_language);
            o.supported_entity = std::move(supported_entity);
            // None keeps the regions PhoneOptions starts with. A given list replaces them.
            if (!supported_regions.is_none()) o.supported_regions = ToStrings(supported_regions);
            o.name = name.value_or("");
            auto r = std::make_unique<PyPhoneRecognizer>(std::move(o));
            KeepGivenLists(*r, py::none(), context);
            return r;
          },
          "context"_a = py::none(), "supported_language"_a = EntityRecognizer::kDefaultLanguage,
          "supported_entity"_a = std::string(analysis::predefined::kPhoneEntity),
          "supported_regions"_a = py::none(), "name"_a = py::none())
      .def_property_readonly("supported_regions", &PhoneRecognizer::supported_regions)
      .def(
          "analyze",
          [](PhoneRecognizer& self, py::handle text, py::handle entities, py::handle) {
            // Empty options mean no regex flags reach the core. NLP artifacts are accepted and
            // ignored.
            return RunCoreAnalysis(self, text, entities, {});
          },
          "text"_a, "entities"_a = py::none(), "nlp_artifacts"_a = py::none());
  WrapInit(phone);
  t.phone_recognizer = phone;
}

void BindRemoteRecognizer(py::module_& scope, EngineTypes& t) {
  using Remote = remote::RemoteRecognizer;
  // RemoteRecognizer adds no analyze of its own, so direct calls reach EntityRecognizer's raising
  // `analyze`. Subclasses provide theirs through the trampoline.
  Classh<Remote, EntityRecognizer, PyRecognizerOf<Remote>> remote(
      scope, "RemoteRecognizer",
      "Base of recognizers that ask a remote service; subclass it and implement analyze.");
  DefEntityInit<PyRecognizerOf<Remote>, false>(remote);
  WrapInit(remote);
  t.remote_recognizer = remote;
}

EngineTypes Create() {
  py::module_ scope = TypeScope("zuvo_privacy._engine");
  EngineTypes t;
  // Each parent class must be bound before any class that names it as a base: EntityRecognizer
  // before PatternRecognizer, and PatternRecognizer before the credit card and e-mail recognizers.
  BindMetadata(scope, t);
  BindExplanation(scope, t);
  BindResult(scope, t);
  BindPattern(scope, t);
  BindEntityRecognizer(scope, t);
  BindPatternRecognizer(scope, t);
  t.credit_card_recognizer =
      BindPredefinedPatternRecognizer<CreditCardRecognizer, PyCreditCardRecognizer,
                                      analysis::predefined::CreditCardOptions>(
          scope, "CreditCardRecognizer", "Card numbers whose digits pass the Luhn check.",
          analysis::predefined::kCreditCardEntity);
  t.email_recognizer =
      BindPredefinedPatternRecognizer<analysis::predefined::EmailRecognizer, PyEmailRecognizer,
                                      analysis::predefined::EmailOptions>(
          scope, "EmailRecognizer", "E-mail addresses.", analysis::predefined::kEmailEntity);
  BindPhoneRecognizer(scope, t);
  BindRemoteRecognizer(scope, t);
  return t;
}

}  // namespace

// Returns a new list on every call, holding the Python objects for the shared patterns.
py::list PatternList(const std::vector<PatternPtr>& patterns) {
  py::list out;
  for (const auto& p : patterns) out.append(py::cast(p));
  return out;
}

py::object OwnEntry(py::handle cls, const char* name) {
  // Type's own attribute lookup is called directly rather than whatever the class's metaclass
  // defines. A failed lookup leaves a Python error set, which is rethrown. Success returns a new
  // reference, which is why it is stolen.
  PyObject* entry = PyType_Type.tp_getattro(cls.ptr(), py::str(name).ptr());
  if (!entry) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(entry);
}

bool ResolvesToOwn(py::handle object, const char* name, py::handle own) {
  // A missing attribute gives None, which is not a method, so the result is False. So is an
  // instance attribute that shadows the method, or a bound method of another function or of
  // another object.
  py::object found = py::getattr(object, name, py::none());
  return PyMethod_Check(found.ptr()) && PyMethod_GET_FUNCTION(found.ptr()) == own.ptr() &&
         PyMethod_GET_SELF(found.ptr()) == object.ptr();
}

const EngineTypes& Engine() {
  // Create runs on the first call only. Later calls, from any thread, receive the same stored
  // EngineTypes.
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<EngineTypes> storage;
  return storage.call_once_and_store_result(Create).get_stored();
}

}  // namespace zp::python
