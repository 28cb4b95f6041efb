// The module of the Flair sequence-tagger recognizer:
//   FlairRecognizer (an EntityRecognizer whose model is a Flair SequenceTagger).
// Flair is reached through the interpreter; the recognizer's own tables and
// decisions are the core's (src/core/models/flair_*). Class attributes are
// read through the instance on every call, so a caller's subclass or instance
// attribute takes precedence.
#include <pybind11/stl.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "convert.h"
#include "core_library.h"
#include "engine_types.h"
#include "errors.h"
#include "import_names.h"
#include "model_support.h"
#include "models/flair_selection.h"
#include "models/flair_settings.h"
#include "models/model_text.h"
#include "models/predictions.h"
#include "modules.h"
#include "python_lock.h"
#include "routines.h"
#include "shells.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
namespace flair = models::flair;

// Imports the constants module on each call, so the class tables and the module's Entities name
// are the enumeration that module exports at that time.
py::object Entities() {
  return py::module_::import("zuvo_privacy.pii_detector.constants").attr("Entities");
}

// Subscripts Entities with the member's name as a str; whatever Entities raises for an unknown
// name goes on to the caller.
py::object Member(std::string_view member) { return Entities()[ToPyStr(member)]; }

// A set, so repeated names collapse and order is lost; it forms the entity half of each label
// group, which CheckLabel tests with `in`.
py::object MemberSet(std::span<const std::string_view> members) {
  py::set out;
  for (auto member : members) out.add(Member(member));
  return out;
}

// Binds Sentence, Span and SequenceTagger, or raises the fixed import error
// from the one that stopped them (`raise ... from`, which callers see).
void ImportFlair(py::module_& m) {
  // The error of whichever import stops the lambda becomes the cause below; any names bound before
  // that failure stay set on the module.
  const auto missing = ImportErrorOf([&] {
    m.attr("Sentence") = ImportFrom("flair.data", "Sentence");
    m.attr("Span") = ImportFrom("flair.data", "Span");
    m.attr("SequenceTagger") = ImportFrom("flair.models", "SequenceTagger");
  });
  // The fixed message is raised with the caught ImportError instance as its __cause__, so the real
  // import failure stays visible in the traceback.
  if (missing) RaiseFrom(PyExc_ImportError, ToPyStr(flair::kNotInstalled), missing->value());
}

// `a, b = group`, with the errors Python's unpacking raises.
std::pair<py::object, py::object> Unpack(py::handle group) {
  // PyObject_GetIter returns a new reference, or null with an error set; only a TypeError is
  // rewritten, into unpacking's wording, e.g. "cannot unpack non-iterable int object" for a group
  // of 5.
  PyObject* iterator = PyObject_GetIter(group.ptr());
  if (!iterator) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
    PyErr_Clear();
    throw py::type_error(std::string("cannot unpack non-iterable ") +
                         Py_TYPE(group.ptr())->tp_name + " object");
  }
  std::vector<py::object> values;
  for (auto item : py::reinterpret_steal<py::iterator>(iterator)) {
    values.push_back(py::reinterpret_borrow<py::object>(item));
    // Reading stops at a third item: enough to tell "too many values" from exactly two, without
    // draining a long or endless iterable.
    if (values.size() > 2) break;
  }
  // The core judges the count, 0 to 3, and gives a message to raise; the indexing below relies on
  // it giving one for every count but 2.
  if (const auto message = flair::GroupUnpackError(values.size())) throw py::value_error(*message);
  return {values[0], values[1]};
}

bool Contains(py::handle collection, py::handle item) {
  // PySequence_Contains gives -1 with an exception set, else 0 or 1; the -1 becomes that pending
  // exception, e.g. a TypeError when `collection` does not support `in`.
  const int found = PySequence_Contains(collection.ptr(), item.ptr());
  if (found < 0) throw py::error_already_set();
  return found == 1;
}

// The first group holding both values wins. With groups [({E}, {'X'})], entity E and label 'X'
// give True, label 'Y' gives False; an empty list of groups always gives False.
bool CheckLabel(py::handle entity, py::handle label, py::handle check_label_groups) {
  for (auto group : check_label_groups) {
    auto [entities, labels] = Unpack(group);
    if (Contains(entities, entity) && Contains(labels, label)) return true;
  }
  return false;
}

py::object RoundedScore(py::handle score) {
  // A Python float is rounded by the core's RoundScore; any other score type goes to the builtin
  // round(score, 2), and so to that type's own __round__.
  if (PyFloat_Check(score.ptr())) return py::float_(models::RoundScore(score.cast<double>()));
  return Builtin("round")(score, 2);
}

std::optional<std::vector<std::string>> Requested(py::handle entities) {
  // None or any other false value, such as an empty list, counts as not asked for, and the
  // recognizer's supported entities are searched instead.
  if (!py::bool_(py::reinterpret_borrow<py::object>(entities))) return std::nullopt;
  return ToStrings(entities);
}

// The sentence of `text` with the tagger's labels, or nothing when making or
// tagging it raised: a failed prediction is logged and finds nothing.
std::optional<py::object> TaggedSentence(py::module_ m, py::handle self, py::handle text) {
  py::object sentence;
  // PythonErrorOf gives the Python exception the lambda raised, if any; the sentence is only
  // usable when both creating and predicting succeed.
  const auto failed = PythonErrorOf([&] {
    sentence = m.attr("Sentence")(text);
    self.attr("model").attr("predict")(sentence);
  });
  if (!failed) return sentence;
  // Only subclasses of Exception are logged and swallowed; KeyboardInterrupt and SystemExit derive
  // from BaseException alone, so they propagate.
  if (!failed->matches(PyExc_Exception)) throw *failed;
  const std::string type = failed->type().attr("__name__").cast<std::string>();
  // The log line carries only the exception type's name, not its message.
  m.attr("logger").attr("error")(flair::PredictionFailedMessage(type));
  return std::nullopt;
}

// Where `span` lies in the text the tagger read. Flair drops zero-width
// characters before it tokenizes, so its offsets count only those it kept;
// nothing when the text there is not the span's.
std::optional<text::Span> Place(const models::EntityLocator& locator, py::handle span) {
  // The span's text is passed as code points, so the locator compares characters, not bytes, when
  // it checks that the text at the mapped place matches.
  return locator.Locate(span.attr("start_position").cast<int64_t>(),
                        ToCodePoints(span.attr("text")));
}

py::list Analyze(py::module_ m, py::object self, py::object text, py::object entities) {
  py::list results;
  // Every offset below is reckoned against this text, which is also what the tagger reads.
  const py::object read = ModelText(text);
  const std::optional<py::object> tagged = TaggedSentence(m, self, read);
  // A failed prediction yields an empty list rather than an error.
  if (!tagged) return results;
  const py::object& sentence = *tagged;
  // The tagger's text has the caller's offsets.
  const std::u32string read_points = ToCodePoints(read);
  const models::EntityLocator locator(read_points);
  py::object supported = self.attr("supported_entities");
  std::optional<std::vector<std::string>> requested = Requested(entities);
  // When entities were asked for, the caller's own objects are the ones indexed and reported;
  // otherwise the supported_entities list is.
  py::object wanted = requested ? entities : supported;
  py::list wanted_list(wanted);
  const py::str label_type = ToPyStr(flair::kLabelType);
  // EntitiesToLookFor yields positions into wanted_list, e.g. position 1 picks the second item;
  // which positions it keeps is the core's decision from the requested and supported names.
  for (size_t position : flair::EntitiesToLookFor(requested, ToStrings(supported))) {
    py::object entity = wanted_list[position];
    // The spans are fetched afresh for each entity, so a span that matches two entities produces
    // two results.
    for (auto span : sentence.attr("get_spans")(label_type)) {
      // Only the span's first label is checked.
      py::object label = span.attr("labels")[py::int_(0)].attr("value");
      // _check_label and check_label_groups are looked up through self, so a subclass method or an
      // instance attribute overrides the defaults.
      if (!py::bool_(self.attr("_check_label")(entity, label, self.attr("check_label_groups")))) {
        continue;
      }
      const std::optional<text::Span> place = Place(locator, span);
      // A span whose text does not match at the mapped place is dropped without a log entry.
      if (!place) continue;
      py::object explanation_text = self.attr("DEFAULT_EXPLANATION").attr("format")(label);
      py::object explanation =
          self.attr("build_flair_explanation")(RoundedScore(span.attr("score")), explanation_text);
      py::object result = self.attr("_convert_to_recognizer_result")(span, explanation);
      // The result keeps the span's own offsets when they agree and is moved otherwise: with two
      // zero-width characters dropped before it, a span at 10–15 becomes 12–17.
      if (place->start != span.attr("start_position").cast<int64_t>() ||
          place->end != span.attr("end_position").cast<int64_t>()) {
        result.attr("start") = place->start;
        result.attr("end") = place->end;
      }
      results.append(result);
    }
  }
  return results;
}

// --- FlairRecognizer: shims ------------------------------------------------

void InitRecognizer(py::object self, py::object supported_language, py::object supported_entities,
                    py::object check_label_groups, py::object model) {
  // Any false value falls back to the class defaults, so an empty check_label_groups is replaced
  // by DEFAULT_CHECK_LABEL_GROUPS, just as None is.
  self.attr("check_label_groups") =
      py::bool_(check_label_groups) ? check_label_groups : self.attr("DEFAULT_CHECK_LABEL_GROUPS");
  py::object entities = py::bool_(supported_entities) ? supported_entities : self.attr("ENTITIES");
  // The model is set before the base __init__ runs, and _load_model is reached through self, so a
  // subclass may supply the tagger.
  self.attr("model") = py::bool_(model) ? model : self.attr("_load_model")(supported_language);
  // The base __init__ is called on the engine's own EntityRecognizer type, not through super, and
  // it is always given the fixed recognizer name.
  Engine().entity_recognizer.attr("__init__")(self, "supported_entities"_a = entities,
                                              "supported_language"_a = supported_language,
                                              "name"_a = ToPyStr(flair::kRecognizerName));
}

py::object ToRecognizerResult(py::object self, py::object entity, py::object explanation) {
  py::object tag = entity.attr("tag");
  // A tag missing from PRESIDIO_EQUIVALENCES is reported as the tag itself, since get falls back
  // to its own key.
  py::object entity_type = self.attr("PRESIDIO_EQUIVALENCES").attr("get")(tag, tag);
  // The score is read back from the explanation's original_score, which Analyze sets to the
  // rounded span score.
  return ModelResult(entity_type, entity.attr("start_position"), entity.attr("end_position"),
                     explanation.attr("original_score"), explanation);
}

py::object LoadModel(py::module_ m, py::object self, py::object language) {
  py::object model_id = self.attr("MODEL_LANGUAGES").attr("get")(language);
  // A language missing from MODEL_LANGUAGES, or mapped to a false identifier, raises ValueError
  // naming the language.
  if (!py::bool_(model_id)) {
    throw py::value_error(std::string(flair::kUnsupportedLanguage) +
                          py::str(language).cast<std::string>());
  }
  // One dict, read through self, keyed by model identifier: all instances share it, and two
  // languages mapped to one model share a single tagger.
  py::object cache = self.attr("MODEL_CACHE");
  // The check and the load both happen under ModelLoadLock, so callers racing on one identifier
  // load it only once.
  const PythonLock loading(ModelLoadLock());
  if (Contains(cache, model_id)) return cache[model_id];
  py::object tagger = m.attr("SequenceTagger").attr("load")(model_id);
  cache[model_id] = tagger;
  return tagger;
}

// --- FlairRecognizer: binders ----------------------------------------------

// The class attributes, read from the core's tables.
void AddTables(ClassNamespace& ns) {
  py::list entities;
  // The entities keep the order of the core's table.
  for (auto member : flair::kEntityMembers) entities.append(Member(member));
  ns["ENTITIES"] = entities;
  ns["DEFAULT_EXPLANATION"] = ToPyStr(flair::kDefaultExplanation);
  py::list groups;
  for (const auto& g : flair::DefaultLabelGroups()) {
    // Each group becomes (set of members, set of labels), the two-item shape that Unpack and
    // CheckLabel expect.
    groups.append(py::make_tuple(MemberSet(g.entity_members),
                                 py::cast(std::set(g.labels.begin(), g.labels.end()))));
  }
  ns["DEFAULT_CHECK_LABEL_GROUPS"] = groups;
  py::dict languages;
  for (const auto& l : flair::kModelLanguages) languages[ToPyStr(l.language)] = ToPyStr(l.model);
  ns["MODEL_LANGUAGES"] = languages;
  py::dict equivalences;
  for (const auto& e : flair::kTagEquivalences) {
    equivalences[ToPyStr(e.tag)] = Member(e.entity_member);
  }
  ns["PRESIDIO_EQUIVALENCES"] = equivalences;
  // Starts empty; LoadModel fills it.
  ns["MODEL_CACHE"] = py::dict();
}

void AddRecognizerMethods(py::module_ m, ClassNamespace& ns) {
  // Every argument but self is optional, and English is the default language.
  Def(ns, "__init__", &InitRecognizer, "self"_a, "supported_language"_a = "en",
      "supported_entities"_a = py::none(), "check_label_groups"_a = py::none(),
      "model"_a = py::none());
  DefModelRecognizerBasics(m, ns, &Analyze,
                           {"Does nothing: the model is ready once constructed.",
                            "Returns the tagger's persons, places and organisations in text.",
                            "Returns the entity types this recognizer reports."});
}

// The steps that construction and analysis call through self, so that a
// subclass may replace them.
void AddStepMethods(py::module_ m, ClassNamespace& ns) {
  Def(ns, "_convert_to_recognizer_result", &ToRecognizerResult, "self"_a, "entity"_a,
      "explanation"_a, "Returns the finding of a tagged span.");
  Def(
      ns, "build_flair_explanation",
      [](py::object self, py::object original_score, py::object explanation) {
        return ModelExplanation(self, original_score, explanation);
      },
      "self"_a, "original_score"_a, "explanation"_a,
      "Returns the explanation of a finding with its score.");
  Def(
      ns, "_load_model",
      [m](py::object self, py::object language) { return LoadModel(m, self, language); }, "self"_a,
      "language"_a, "Returns the tagger of a language, loaded once per model identifier.");
  // Static, so it receives only the three values, though Analyze still calls it through self.
  DefStatic(ns, "_check_label", &CheckLabel, "entity"_a, "label"_a, "check_label_groups"_a,
            "Returns whether a group holds both the entity type and the model label.");
}

ClassNamespace FlairNamespace(py::module_& m) {
  // The tables go in before the methods; the namespace becomes a class only later, in MakeClass.
  ClassNamespace ns(m, "FlairRecognizer");
  ns["__doc__"] =
      "Recognize persons, places and organisations with a Flair sequence-tagging model.";
  AddTables(ns);
  AddRecognizerMethods(m, ns);
  AddStepMethods(m, ns);
  return ns;
}

}  // namespace

void FlairRecognizerBody(py::module_& m) {
  m.doc() = "Recognizer of persons, places and organisations with a Flair sequence tagger.";
  SetUpLogger(m, KeepManager::kNo);
  AddEngineNames(m);
  m.attr("Entities") = Entities();
  // Flair must be bound before the class is made, because the methods read Sentence and
  // SequenceTagger from the module; if it is missing, the body raises here and no class is made.
  ImportFlair(m);
  ClassNamespace ns = FlairNamespace(m);
  // The class derives from the same EntityRecognizer whose __init__ InitRecognizer calls.
  MakeClass(m, py::make_tuple(Engine().entity_recognizer), ns);
}

}  // namespace zp::python
