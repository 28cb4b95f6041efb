// Bindings of the anonymizer engine and the mapping store:
//
//   OperatorConfig               operator_name, params
//   ConflictResolutionStrategy   MERGE_SIMILAR_OR_CONTAINED, REMOVE_INTERSECTIONS
//   OperatorResult               start, end, entity_type, text, operator
//   EngineResult                 text, items
//   AnonymizerEngine             anonymize,
//                                _remove_conflicts_and_get_text_manipulation_data,
//                                _merge_entities_with_whitespace_between
//   DeanonymizerMapping          mapping, skip_format_duplicates, data, update
#include "anonymization_types.h"

#include <pybind11/stl.h>

#include <iterator>
#include <string>
#include <vector>

#include "analysis/recognizer_result.h"
#include "analysis_types.h"
#include "anonymization/anonymizer_engine.h"
#include "anonymization/operator_config.h"
#include "anonymization/operators.h"
#include "convert.h"
#include "engine_types.h"
#include "routines.h"
#include "shells.h"
#include "text/code_points.h"
#include "type_scope.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
using analysis::RecognizerResult;
namespace an = anonymization;

// Raised as TypeError when a custom operator's Python callable returns anything but a str; the
// function built by DictParams::Function checks this after each call.
constexpr const char* kCustomNotStr = "The custom operator's lambda must return a str.";
// Raised as TypeError by ToMapping when a key or value inside an entity type's inner mapping is
// not a str.
constexpr const char* kMappingText = "Mapping keys and values must be str.";
// The engine operations the text anonymizer calls.
constexpr const char* kEngineSteps[] = {"_remove_conflicts_and_get_text_manipulation_data",
                                        "_merge_entities_with_whitespace_between", "anonymize"};

// Python-side state of OperatorConfig. NewOperatorConfig turns a None `params` into an empty dict.
// The config becomes a core operator only when ToOperatorTable reads it.
struct PyOperatorConfig {
  std::string operator_name;
  py::dict params;
};

// `text` is an untyped object, so Python may store anything in it, including the constructor's
// None default. EngineAnonymize always fills it with a str.
struct PyOperatorResult {
  int64_t start = 0;
  int64_t end = 0;
  std::string entity_type;
  py::object text;
  std::string operator_name;
};

// `items` is a list; EngineAnonymize fills it with OperatorResult instances. NewEngineResult turns
// a None `items` into an empty list.
struct PyEngineResult {
  py::object text;
  py::list items;
};

// The engine holds no engine state: each operation takes all its input as arguments. The only
// field is the flag EngineRunsInCore reads.
struct PyAnonymizerEngine {
  // Whether the Python class overrides one of kEngineSteps; decided at
  // construction.
  bool overrides_steps = false;
};

// Shared ownership lets StoreOf hand the same store to C++ callers, so a change made through the
// Python object or through C++ is seen by both.
struct PyMapping {
  std::shared_ptr<an::MappingStore> store;
};

// A Python object that may be released without the GIL held.
std::shared_ptr<py::object> HoldWithGil(py::object o) {
  // The deleter takes the GIL because the last owner may be dropped on a thread running without
  // it, such as a copy of a custom function inside the core's work. Freeing a Python reference
  // needs the GIL.
  return std::shared_ptr<py::object>(new py::object(std::move(o)), [](py::object* p) {
    py::gil_scoped_acquire gil;
    delete p;
  });
}

// Gives `cls` the equality of a data class: instances of it are equal when
// `same` says so, anything else is not, and none is hashable.
template <typename T, typename Same>
void DefEquality(Class<T>& cls, Same same) {
  // The isinstance check makes comparing with an unrelated object return False instead of raising
  // a cast error.
  cls.def("__eq__", [same](const T& a, py::handle other) {
    return py::isinstance<T>(other) && same(a, other.cast<const T&>());
  });
  // Setting `__hash__` to None makes hash() raise TypeError, so these objects, whose fields can
  // change, cannot be dict keys or set members.
  cls.attr("__hash__") = py::none();
}

// The parameters of an OperatorConfig, converted as the core reads them.
class DictParams : public an::OperatorParams {
 public:
  // Keeps a reference to the dict, not a copy. ToOperator builds a temporary that ends with the
  // MakeOperator call, so parameters must be read during that call.
  explicit DictParams(const py::dict& params) : params_(params) {}

  // Keys are looked up as a Python str built from the key's bytes, so a parameter stored under a
  // non-str key is never found.
  bool Has(std::string_view key) const override { return params_.contains(Key(key)); }
  // A key present with the value None counts for Has but not for HasValue.
  bool HasValue(std::string_view key) const override { return Has(key) && !At(key).is_none(); }
  // Each accessor indexes the dict directly. A missing key raises KeyError, and Text raises
  // TypeError for a value that is not a str.
  std::u32string Text(std::string_view key) const override { return ToCodePoints(At(key)); }
  int64_t Integer(std::string_view key) const override { return At(key).cast<int64_t>(); }
  // Uses Python truthiness rather than requiring a bool: 0, an empty str or an empty list read as
  // false, and any non-empty value reads as true.
  bool Flag(std::string_view key) const override { return py::bool_(At(key)); }
  std::string Name(std::string_view key) const override { return At(key).cast<std::string>(); }
  // A bytes value is passed as is. A str is encoded to UTF-8 from its code points; for example "é"
  // becomes the two bytes C3 A9.
  std::string Bytes(std::string_view key) const override {
    py::object value = At(key);
    return py::isinstance<py::bytes>(value) ? value.cast<std::string>()
                                            : text::ToUtf8(ToCodePoints(value));
  }
  // Returns an empty function when the key is absent or its value is not callable, such as None,
  // which is how the result shows that no custom function was given.
  an::CustomFunction Function(std::string_view key) const override {
    py::object fn = Has(key) ? At(key) : py::none();
    if (!PyCallable_Check(fn.ptr())) return {};
    // The callable is wrapped by HoldWithGil because copies of the returned lambda may be
    // destroyed on threads that do not hold the GIL.
    std::shared_ptr<py::object> held = HoldWithGil(fn);
    return [held](std::u32string_view original) {
      // EngineAnonymize runs the core inside WithoutGil, so the GIL must be taken back here before
      // calling into Python.
      py::gil_scoped_acquire gil;
      py::object value = (*held)(ToPyStr(original));
      // PyUnicode_Check also accepts str subclasses. Any other return type raises TypeError, which
      // ends the anonymize call.
      if (!PyUnicode_Check(value.ptr())) throw py::type_error(kCustomNotStr);
      return ToCodePoints(value);
    };
  }

 private:
  // Built from data and size, so the view need not be null-terminated.
  static py::str Key(std::string_view key) { return py::str(key.data(), key.size()); }
  py::object At(std::string_view key) const { return params_[Key(key)]; }

  const py::dict& params_;
};

an::Operator ToOperator(const PyOperatorConfig& config) {
  return an::MakeOperator(config.operator_name, DictParams(config.params));
}

}  // namespace

// None gives an empty table. Entity type keys go through str(), so a non-str key is read by its
// str form. Each value must be an OperatorConfig or a subclass of it, or TypeError names the
// offending entity type.
an::OperatorTable ToOperatorTable(py::handle operators) {
  an::OperatorTable table;
  if (operators.is_none()) return table;
  if (!PyDict_Check(operators.ptr())) {
    throw py::type_error("operators must be a dict of entity type to OperatorConfig or None");
  }
  for (auto item : py::reinterpret_borrow<py::dict>(operators)) {
    const std::string entity_type = py::str(item.first).cast<std::string>();
    if (!py::isinstance<PyOperatorConfig>(item.second)) {
      RaiseWithText(PyExc_TypeError,
                    "the operator for '" + entity_type + "' must be an OperatorConfig");
    }
    table.emplace(entity_type, ToOperator(item.second.cast<const PyOperatorConfig&>()));
  }
  return table;
}

an::ConflictResolution ToStrategy(py::handle strategy) {
  // None gives the same strategy as anonymize's default argument. Any other value must cast to the
  // bound enum, or pybind11 raises a cast error.
  if (strategy.is_none()) return an::ConflictResolution::kMergeSimilarOrContained;
  return strategy.cast<an::ConflictResolution>();
}

namespace {

// Builds a defaultdict whose default factory is partial(defaultdict, str). Reading a missing
// entity type gives an empty inner defaultdict, and reading a missing replacement inside it gives
// str(). Each call builds new dicts from the store's data, so writing into the result leaves the
// store unchanged.
py::object DefaultingMapping(const an::Mapping& mapping) {
  py::object defaultdict = py::module_::import("collections").attr("defaultdict");
  py::object inner_type =
      py::module_::import("functools").attr("partial")(defaultdict, Builtin("str"));
  // `inner_type` serves as both the factory of each filled inner dict and the outer default, so
  // filled and missing entity types behave alike.
  return FillMapping(defaultdict(inner_type), inner_type, mapping);
}

// --- OperatorConfig -----------------------------------------------------------

PyOperatorConfig NewOperatorConfig(std::string operator_name, py::object params) {
  // Any mapping or iterable of pairs accepted by dict() is taken as `params`; None gives an empty
  // dict.
  return {std::move(operator_name), params.is_none() ? py::dict() : py::dict(params)};
}

bool OperatorConfigEquals(const PyOperatorConfig& a, const PyOperatorConfig& b) {
  // `params` are compared with Python ==, so dicts with equal items match whatever their insertion
  // order.
  return a.operator_name == b.operator_name && a.params.equal(b.params);
}

// Parameter values may be fake values or salts: only their names show.
std::string OperatorConfigRepr(const PyOperatorConfig& c) {
  // The operator name goes through repr and so appears quoted. For example, params {'salt': x}
  // show as params=['salt'].
  return "OperatorConfig(operator_name=" + py::repr(ToPyStr(c.operator_name)).cast<std::string>() +
         ", params=" + py::repr(py::list(c.params.attr("keys")())).cast<std::string>() + ")";
}

py::object BindOperatorConfig(py::module_& scope) {
  Class<PyOperatorConfig> config(scope, "OperatorConfig",
                                 "Which operator replaces findings of a type, and how.");
  config.def_init(&NewOperatorConfig, "operator_name"_a, "params"_a = py::none())
      .def_readwrite("operator_name", &PyOperatorConfig::operator_name)
      .def_readwrite("params", &PyOperatorConfig::params)
      .def("__repr__", &OperatorConfigRepr);
  DefEquality(config, &OperatorConfigEquals);
  return config;
}

py::object BindStrategy(py::module_& scope) {
  py::enum_<an::ConflictResolution> strategy(scope, "ConflictResolutionStrategy",
                                             "How overlapping findings are resolved.");
  // The Python member names map one-to-one onto the core enum values.
  strategy.value("MERGE_SIMILAR_OR_CONTAINED", an::ConflictResolution::kMergeSimilarOrContained)
      .value("REMOVE_INTERSECTIONS", an::ConflictResolution::kRemoveIntersections);
  DescribeEnum(strategy);
  return strategy;
}

// --- OperatorResult and EngineResult -------------------------------------------

PyOperatorResult NewOperatorResult(int64_t start, int64_t end, std::string entity_type,
                                   py::object text, std::string operator_name) {
  return {start, end, std::move(entity_type), std::move(text), std::move(operator_name)};
}

bool OperatorResultEquals(const PyOperatorResult& a, const PyOperatorResult& b) {
  // `text` is compared with Python == because it may hold any object, not only a str.
  return a.start == b.start && a.end == b.end && a.entity_type == b.entity_type &&
         a.text.equal(b.text) && a.operator_name == b.operator_name;
}

// The replacement text is left out.
std::string OperatorResultRepr(const PyOperatorResult& r) {
  // The entity type and operator are printed unquoted, for example OperatorResult(start=0, end=5,
  // entity_type=PERSON, operator=replace).
  return "OperatorResult(start=" + std::to_string(r.start) + ", end=" + std::to_string(r.end) +
         ", entity_type=" + r.entity_type + ", operator=" + r.operator_name + ")";
}

py::object BindOperatorResult(py::module_& scope) {
  Class<PyOperatorResult> result(scope, "OperatorResult",
                                 "One replacement: its span in the output, type and text.");
  result
      .def_init(&NewOperatorResult, "start"_a, "end"_a, "entity_type"_a, "text"_a = py::none(),
                "operator"_a = "")
      .def_readwrite("start", &PyOperatorResult::start)
      .def_readwrite("end", &PyOperatorResult::end)
      .def_readwrite("entity_type", &PyOperatorResult::entity_type)
      .def_readwrite("text", &PyOperatorResult::text)
      .def_readwrite("operator", &PyOperatorResult::operator_name)
      .def("__repr__", &OperatorResultRepr);
  DefEquality(result, &OperatorResultEquals);
  return result;
}

PyEngineResult NewEngineResult(py::object text, py::object items) {
  return {std::move(text), items.is_none() ? py::list() : py::list(items)};
}

std::string EngineResultRepr(const PyEngineResult& r) {
  // Only the count of items is shown, so the output text never appears in a repr.
  return "EngineResult(items=" + std::to_string(py::len(r.items)) + ")";
}

py::object BindEngineResult(py::module_& scope) {
  Class<PyEngineResult> engine_result(scope, "EngineResult",
                                      "The engine's output text and its replacements.");
  engine_result.def_init(&NewEngineResult, "text"_a = py::none(), "items"_a = py::none())
      .def_readwrite("text", &PyEngineResult::text)
      .def_readwrite("items", &PyEngineResult::items)
      .def("__repr__", &EngineResultRepr);
  return engine_result;
}

// --- AnonymizerEngine ------------------------------------------------------------

PyEngineResult EngineAnonymize(PyAnonymizerEngine&, py::object text, py::object analyzer_results,
                               py::object operators, py::object conflict_resolution) {
  // Every Python argument is converted first, with the GIL held, so bad types raise Python errors
  // before any core work starts. Only the core call itself runs without the GIL.
  std::u32string code_points = ToCodePoints(text);
  std::vector<RecognizerResult> results = ToResults(analyzer_results);
  an::OperatorTable table = ToOperatorTable(operators);
  const an::ConflictResolution strategy = ToStrategy(conflict_resolution);
  const an::EngineResult out =
      WithoutGil([&] { return an::Anonymize(code_points, std::move(results), table, strategy); });
  // The core's items are rebuilt as OperatorResult objects only after the GIL is held again.
  PyEngineResult r{ToPyStr(out.text), py::list()};
  for (const auto& item : out.items) {
    r.items.append(PyOperatorResult{item.start, item.end, item.entity_type, ToPyStr(item.text),
                                    item.operator_name});
  }
  return r;
}

// This step takes no text, so the spans of the results are not checked against one here.
py::list EngineRemoveConflicts(PyAnonymizerEngine&, py::object analyzer_results,
                               py::object conflict_resolution) {
  std::vector<RecognizerResult> results = ToResults(analyzer_results);
  const an::ConflictResolution strategy = ToStrategy(conflict_resolution);
  return ResultsToPython(
      WithoutGil([&] { return an::RemoveConflicts(std::move(results), strategy); }));
}

py::list EngineMergeWhitespace(PyAnonymizerEngine&, py::object text, py::object analyzer_results) {
  std::u32string code_points = ToCodePoints(text);
  std::vector<RecognizerResult> results = ToResults(analyzer_results);
  // Runs with the GIL held, before the release, so a span outside the text fails before any
  // merging starts.
  an::RequireWithinText(code_points, results);
  return ResultsToPython(WithoutGil(
      [&] { return an::MergeEntitiesWithWhitespaceBetween(code_points, std::move(results)); }));
}

// Looks up once which steps the Python class of `self` overrides, whether by
// a subclass or by an entry replaced on AnonymizerEngine itself; `steps` are
// the class's own entries, in the order of kEngineSteps.
void FinishEngineConstruction(py::handle self, const py::list& steps) {
  bool overrides = false;
  for (size_t i = 0; i < std::size(kEngineSteps) && !overrides; ++i) {
    // `steps[i]` must belong to `kEngineSteps[i]`; Create builds `steps` from the same array in
    // the same order.
    overrides = !ResolvesToOwn(self, kEngineSteps[i], steps[i]);
  }
  // The cast also succeeds for instances of Python subclasses, since each carries the C++ struct.
  self.cast<PyAnonymizerEngine&>().overrides_steps = overrides;
}

py::object BindAnonymizerEngine(py::module_& scope) {
  Class<PyAnonymizerEngine> engine(scope, "AnonymizerEngine",
                                   "Replaces findings of a text by what their operators give.");
  // anonymize defaults to the enum value, while the conflict step defaults to None; ToStrategy
  // maps both to the merge strategy.
  engine.def_init()
      .def("anonymize", &EngineAnonymize, "text"_a, "analyzer_results"_a,
           "operators"_a = py::none(),
           "conflict_resolution"_a = an::ConflictResolution::kMergeSimilarOrContained,
           "Returns an EngineResult: the text with every finding replaced, and the replacements.")
      .def("_remove_conflicts_and_get_text_manipulation_data", &EngineRemoveConflicts,
           "analyzer_results"_a, "conflict_resolution"_a = py::none())
      .def("_merge_entities_with_whitespace_between", &EngineMergeWhitespace, "text"_a,
           "analyzer_results"_a);
  return engine;
}

// --- DeanonymizerMapping ---------------------------------------------------------

PyMapping NewMapping(py::object mapping, bool skip_format_duplicates) {
  // The flag is fixed in the store at construction and can later be changed through the property;
  // a None mapping leaves the store empty.
  PyMapping out{std::make_shared<an::MappingStore>(skip_format_duplicates)};
  if (!mapping.is_none()) out.store->Assign(ToMapping(mapping));
  return out;
}

void MappingUpdate(PyMapping& m, py::object new_mapping) {
  // ToMapping reads Python objects, so conversion must finish while the GIL is held; only the
  // store update runs without it.
  const an::Mapping converted = ToMapping(new_mapping);
  WithoutGil([&] { m.store->Update(converted); });
}

bool MappingEquals(const PyMapping& a, const PyMapping& b) {
  // Both stores are rendered as plain dicts, so entries compare by Python dict equality, which
  // ignores order.
  return a.store->skip_format_duplicates() == b.store->skip_format_duplicates() &&
         FromMapping(a.store->Data()).equal(FromMapping(b.store->Data()));
}

std::string MappingRepr(const PyMapping& m) {
  // The repr prints the whole mapping, original values included.
  return "DeanonymizerMapping(mapping=" +
         py::repr(FromMapping(m.store->Data())).cast<std::string>() +
         ", skip_format_duplicates=" + (m.store->skip_format_duplicates() ? "True" : "False") + ")";
}

py::object BindMapping(py::module_& scope) {
  Class<PyMapping> mapping(scope, "DeanonymizerMapping",
                           "The cumulative store of replacement-to-original pairs.");
  mapping.def_init(&NewMapping, "mapping"_a = py::none(), "skip_format_duplicates"_a = false)
      .def_property(
          "mapping", [](const PyMapping& m) { return DefaultingMapping(m.store->Data()); },
          [](PyMapping& m, py::object value) { m.store->Assign(ToMapping(value)); })
      .def_property(
          "skip_format_duplicates",
          [](const PyMapping& m) { return m.store->skip_format_duplicates(); },
          [](PyMapping& m, bool skip) { m.store->set_skip_format_duplicates(skip); })
      .def_property_readonly(
          "data", [](const PyMapping& m) { return FromMapping(m.store->Data()); },
          "A copy: entity type -> {replacement: original}.")
      .def("update", &MappingUpdate, "new_mapping"_a)
      .def("__repr__", &MappingRepr);
  DefEquality(mapping, &MappingEquals);
  return mapping;
}

AnonymizationTypes Create() {
  py::module_ scope = TypeScope("zuvo_privacy._anonymization");
  AnonymizationTypes t;
  t.operator_config = BindOperatorConfig(scope);
  t.conflict_resolution_strategy = BindStrategy(scope);
  t.operator_result = BindOperatorResult(scope);
  t.engine_result = BindEngineResult(scope);
  t.anonymizer_engine = BindAnonymizerEngine(scope);
  // The engine class's own entries are captured right after it is bound, before user code can
  // replace them, in kEngineSteps order as FinishEngineConstruction expects.
  py::list steps;
  for (const char* name : kEngineSteps) steps.append(OwnEntry(t.anonymizer_engine, name));
  // After each construction of an AnonymizerEngine or a subclass, the hook records on the instance
  // whether its class overrides a step.
  ExtendInit(t.anonymizer_engine,
             [steps](py::object self) { FinishEngineConstruction(self, steps); });
  t.deanonymizer_mapping = BindMapping(scope);
  return t;
}

}  // namespace

const AnonymizationTypes& Anonymization() {
  // Create runs at most once per process, even when several threads call this while holding the
  // GIL; later calls return the stored types.
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<AnonymizationTypes> storage;
  return storage.call_once_and_store_result(Create).get_stored();
}

bool EngineRunsInCore(py::handle engine) {
  // Called only so the classes exist before isinstance is checked; its result is discarded.
  Anonymization();
  // Any object that is not an AnonymizerEngine or a subclass instance gives false.
  return py::isinstance<PyAnonymizerEngine>(engine) &&
         !engine.cast<const PyAnonymizerEngine&>().overrides_steps;
}

std::shared_ptr<an::MappingStore> StoreOf(py::handle mapping) {
  Anonymization();
  // Only a DeanonymizerMapping or a subclass instance is accepted; any other object raises
  // TypeError.
  if (!py::isinstance<PyMapping>(mapping)) {
    throw py::type_error("deanonymizer_mapping must be a DeanonymizerMapping");
  }
  return mapping.cast<const PyMapping&>().store;
}

an::Mapping ToMapping(py::handle mapping) {
  an::Mapping out;
  // Walks items() of any mapping-like object, keeping its order. Entity type keys go through
  // str(), while inner keys and values must be str or str subclasses.
  for (auto outer : mapping.attr("items")()) {
    // items() is expected to yield key-value tuples, as dict.items() does.
    py::tuple entry = py::reinterpret_borrow<py::tuple>(outer);
    an::TypeMapping tm;
    tm.entity_type = py::str(entry[0]).cast<std::string>();
    for (auto inner : entry[1].attr("items")()) {
      py::tuple pair = py::reinterpret_borrow<py::tuple>(inner);
      if (!PyUnicode_Check(pair[0].ptr()) || !PyUnicode_Check(pair[1].ptr())) {
        throw py::type_error(kMappingText);
      }
      tm.pairs.push_back({ToCodePoints(pair[0]), ToCodePoints(pair[1])});
    }
    out.push_back(std::move(tm));
  }
  return out;
}

py::dict FromMapping(const an::Mapping& mapping) {
  // Inner dicts are plain dicts, so, unlike the `mapping` property, missing keys raise KeyError.
  return FillMapping(py::dict(), Builtin("dict"), mapping);
}

py::object FillMapping(py::object outer, py::handle inner_type, const an::Mapping& mapping) {
  for (const auto& tm : mapping) {
    py::object inner = inner_type();
    for (const auto& p : tm.pairs) {
      // Sets the value only when the key is new, without a defaultdict's default.
      if (!PyDict_SetDefault(inner.ptr(), ToPyStr(p.key).ptr(), ToPyStr(p.value).ptr())) {
        // A null return means CPython has set an error, which is rethrown as that Python
        // exception.
        throw py::error_already_set();
      }
    }
    // If an entity type occurs twice in `mapping`, the later inner dict replaces the earlier one
    // in `outer`.
    outer[ToPyStr(tm.entity_type)] = inner;
  }
  return outer;
}

}  // namespace zp::python
