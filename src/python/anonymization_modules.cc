// The anonymization modules: the anonymizer contract, the text anonymizer,
// the mapping, the fake-value table and its providers, and the package body
// of zuvo_privacy.pii_detector.
#include <pybind11/stl.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "analysis/text_analyzer_defaults.h"
#include "analysis_types.h"
#include "anonymization/anonymizer_engine.h"
#include "anonymization/anonymizer_rules.h"
#include "anonymization/fake_company.h"
#include "anonymization/fake_ktp.h"
#include "anonymization/fake_values.h"
#include "anonymization/mapping.h"
#include "anonymization/text_anonymizer.h"
#include "anonymization_types.h"
#include "component_contract.h"
#include "convert.h"
#include "import_names.h"
#include "modules.h"
#include "regex/python_flags.h"
#include "routines.h"
#include "shells.h"
#include "text_analyzer.h"
#include "type_scope.h"

namespace zp::python {

namespace {

using namespace pybind11::literals;
namespace an = anonymization;

constexpr const char* kTextMessage =
    "The input kwargs for anonymizer must include a non-empty `text` key of type `str`.";

// Without a docstring of its own, a property would show the getter's C++ types.
py::object Property(py::cpp_function getter) {
  // With no setter and no deleter, assigning to or deleting the attribute on an instance raises
  // AttributeError, so the mapping views are read-only.
  return Builtin("property")(getter, py::none(), py::none(), "");
}

// Binds `names` of the module `from` into `m`, as `from ... import` does.
void ImportNames(py::module_& m, const char* from, std::initializer_list<const char*> names) {
  for (const char* name : names) m.attr(name) = ImportFrom(from, name);
}

// --- the anonymizer contract -------------------------------------------------

std::string AbstractAnonymizerOperations() {
  // The default of `analyzer_score_threshold` is written from the same core constant that
  // ExecuteAnonymizer and the bound `anonymize` use, so all three defaults agree.
  return R"(
import abc

@abc.abstractmethod
def anonymize(self, text, entities=None, language="id", conflict_resolution=None,
              analyzer_score_threshold=)" +
         PythonFloatLiteral(analysis::kTextAnalyzerScoreThreshold) + R"():
    """Anonymize the text and return the anonymized text."""

@abc.abstractmethod
def deanonymize(self, text):
    """Restore the original values of an anonymized text."""
)";
}

// Uses the functional StrEnum API, so each member is a str equal to its lowercase value. For
// example, Operation.DEANONYMIZE == "deanonymize". Setting `module` ties the enum's repr and
// pickling to the anonymizer module.
py::object MakeOperationEnum(py::object str_enum, py::object module_name) {
  py::object members = py::make_tuple(py::make_tuple("ANONYMIZE", "anonymize"),
                                      py::make_tuple("DEANONYMIZE", "deanonymize"));
  py::object operation = str_enum("Operation", members, "module"_a = module_name);
  operation.attr("__doc__") = "The operations an anonymizer component can be asked for.";
  KeepForProcess(operation);
  return operation;
}

py::object ExecuteAnonymizer(py::object self, py::dict kwargs) {
  RequireNonBlankString(kwargs, "text", kTextMessage);
  auto get = [&](const char* key, py::object fallback) {
    return kwargs.contains(key) ? py::object(kwargs[key]) : fallback;
  };
  py::object op = get("operation", py::none());
  std::optional<std::string> name;
  if (PyUnicode_Check(op.ptr())) name = Utf8(op);
  py::object text = kwargs["text"];
  if (an::ParseOperation({!op.is_none(), name}) == an::Operation::kDeanonymize) {
    return self.attr("deanonymize")("text"_a = text);
  }
  return self.attr("anonymize")(
      "text"_a = text, "entities"_a = get("entities", py::none()),
      "language"_a = get("language", py::str("id")),
      "conflict_resolution"_a = get("conflict_resolution", py::none()),
      "analyzer_score_threshold"_a =
          get("analyzer_score_threshold", py::float_(analysis::kTextAnalyzerScoreThreshold)));
}

// --- the text anonymizer --------------------------------------------------

// Sorts `list` in place by `start`, stably.
void SortByStart(py::handle list) {
  // Needs a Python list, because it calls its `sort`. The caller's own list is reordered, and
  // Python's sort keeps equal starts in their earlier order.
  list.attr("sort")("key"_a = py::module_::import("operator").attr("attrgetter")("start"));
}

// The analyzer's findings and the engine's replacement items, each ordered by `start`, as the
// core's mapping functions receive them.
struct Pairing {
  std::vector<an::MappingStore::Finding> findings;
  std::vector<an::ReplacementItem> items;
};

// Both inputs are sorted in place, so the caller sees them reordered. Entity types go through
// str(), so enum-valued types arrive as their string form. An item whose `text` is None becomes an
// empty code-point string.
Pairing ReadPairing(py::handle analyzer_results, py::handle anonymizer_results) {
  SortByStart(analyzer_results);
  py::object items = anonymizer_results.attr("items");
  SortByStart(items);
  Pairing p;
  for (auto r : analyzer_results) {
    p.findings.push_back({r.attr("start").cast<int64_t>(), r.attr("end").cast<int64_t>(),
                          py::str(r.attr("entity_type")).cast<std::string>()});
  }
  for (auto item : items) {
    py::object text = item.attr("text");
    p.items.push_back({item.attr("start").cast<int64_t>(),
                       py::str(item.attr("entity_type")).cast<std::string>(),
                       text.is_none() ? std::u32string() : ToCodePoints(text)});
  }
  return p;
}

// An engine with a Python override of a step the text anonymizer calls:
// analysis and every step are called through Python as the contract
// describes, and the results recorded in the core.
py::object AnonymizeThroughPython(py::object self, py::object analyzer, py::object text,
                                  py::object conflict_resolution, const py::dict& arguments) {
  // The steps run in the engine's own order: conflicts are resolved, findings separated only by
  // whitespace are merged, and the merged findings are anonymized. Each step is called by
  // attribute lookup, so any Python override takes part.
  py::object results = analyzer.attr("analyze")(**arguments);
  py::object engine = self.attr("anonymizer");
  py::object resolved =
      engine.attr("_remove_conflicts_and_get_text_manipulation_data")(results, conflict_resolution);
  py::object merged = engine.attr("_merge_entities_with_whitespace_between")(text, resolved);
  py::object engine_result = engine.attr("anonymize")(text, "analyzer_results"_a = merged,
                                                      "operators"_a = self.attr("operators"));
  // All Python values are read here, before the GIL is released below.
  const bool skip = py::bool_(self.attr("skip_format_duplicates"));
  const std::u32string code_points = ToCodePoints(text);
  // Made a list because ReadPairing sorts it through `sort`, and `merged` may be any iterable.
  py::list merged_list(merged);
  const Pairing pairing = ReadPairing(merged_list, engine_result);
  // Another engine may take operators of its own kind: then nothing is
  // drawn again.
  std::optional<an::OperatorTable> table;
  try {
    table = ToOperatorTable(self.attr("operators"));
  } catch (const std::exception&) {
  }
  // The returned text is built by the core store from the original code points and the engine's
  // items. The engine result's own text is not used.
  std::shared_ptr<an::MappingStore> store = StoreOf(self.attr("_deanonymizer_mapping"));
  // Inside the lambda only core data is touched, so running it without the GIL is allowed.
  return ToPyStr(WithoutGil([&] {
    return store->Anonymize(code_points, pairing.findings, pairing.items, skip, nullptr,
                            table ? &*table : nullptr);
  }));
}

// There are two paths. The core path needs a str `text` and an engine that runs in the core.
// Anything else goes through AnonymizeThroughPython with the same keywords.
py::object TextAnonymize(py::object self, py::object text, py::object entities, py::object language,
                         py::object conflict_resolution, py::object analyzer_score_threshold,
                         py::object allow_list, py::object allow_list_match, py::object regex_flags,
                         py::kwargs kwargs) {
  py::object analyzer = self.attr("_analyzer");
  const AnalyzeCall call{text,       entities,         language,    analyzer_score_threshold,
                         allow_list, allow_list_match, regex_flags, std::move(kwargs)};
  // Text of another type goes through Python too, so that the analyzer
  // reports it as it would.
  if (!PyUnicode_Check(text.ptr()) || !EngineRunsInCore(self.attr("anonymizer"))) {
    return AnonymizeThroughPython(self, analyzer, text, conflict_resolution, AnalyzeKeywords(call));
  }
  // The strategy, operators, skip flag and store are all converted while the GIL is held, because
  // the anonymization below runs without it.
  const an::ConflictResolution strategy = ToStrategy(conflict_resolution);
  const an::OperatorTable table = ToOperatorTable(self.attr("operators"));
  const bool skip = py::bool_(self.attr("skip_format_duplicates"));
  std::shared_ptr<an::MappingStore> store = StoreOf(self.attr("_deanonymizer_mapping"));
  // Made and dropped with the GIL held; each takes it to run.
  an::FunctionAnalysis::Function analyze;
  // OwnTextAnalysis gives a value only when the analyzer and the call allow the core to run
  // analysis itself. Otherwise the Python path below keeps the caller's exact arguments.
  if (std::optional<OwnAnalysis> own = OwnTextAnalysis(analyzer, call)) {
    // The system's own analyzer, run in the core with its post-processing.
    analyze = [own = std::move(*own)](const analysis::Subject& subject) {
      py::gil_scoped_acquire gil;
      return RunOwnAnalysis(own, subject);
    };
  } else {
    // Any other analyzer, or a call with arguments of its own: its `analyze`
    // is called through Python with the caller's arguments.
    analyze = [analyzer, arguments = AnalyzeKeywords(call)](const analysis::Subject&) {
      py::gil_scoped_acquire gil;
      return ToResults(analyzer.attr("analyze")(**arguments));
    };
  }
  const an::FunctionAnalysis analysis(std::move(analyze));
  const std::u32string code_points = ToCodePoints(text);
  // Matching reads the subject's copy (lone surrogates replaced); the
  // replacement keeps the caller's code points.
  const analysis::Subject subject(code_points, text.ptr());
  // A TextAnonymizer is built for each call around the shared store. The analysis function retakes
  // the GIL only while it runs.
  return ToPyStr(WithoutGil([&] {
    return an::TextAnonymizer(table, *store, skip)
        .Anonymize(analysis, subject, code_points, strategy);
  }));
}

// When the store is empty, the input object is returned itself, without conversion. In that case a
// non-str input comes back unchanged rather than failing in ToCodePoints.
py::object TextDeanonymize(py::object self, py::object text) {
  std::shared_ptr<an::MappingStore> store = StoreOf(self.attr("_deanonymizer_mapping"));
  if (store->Empty()) return text;
  const std::u32string code_points = ToCodePoints(text);
  return ToPyStr(WithoutGil([&] { return store->Deanonymize(code_points); }));
}

// An empty `replacements` returns `text` unchanged. For each triple, the second and third items go
// to the Replacer, and the first item, as a string, decides through IsUrlPreserved how that pair
// treats URLs.
py::object ApplyMappingReplacements(py::object text, py::object replacements) {
  if (py::len(replacements) == 0) return text;
  an::Replacer replacer;
  for (auto triple : replacements) {
    py::tuple t(py::reinterpret_borrow<py::object>(triple));
    replacer.Add(ToCodePoints(t[1]), ToCodePoints(t[2]),
                 an::IsUrlPreserved(py::str(t[0]).cast<std::string>()));
  }
  const std::u32string code_points = ToCodePoints(text);
  return ToPyStr(WithoutGil([&] { return replacer.Apply(code_points, {}); }));
}

// The text is split at URL_PATTERN matches. `pattern` is applied only to the pieces between
// matches, and each matched URL is copied verbatim. The piece after the last match is always
// substituted, so with no URL the whole text is substituted once. The replacement is a function,
// so re.sub uses `anonymized` literally and never expands backslashes or group references in it.
py::object ReplaceOutsideUrls(py::object text, py::object pattern, py::object anonymized) {
  py::object url_pattern =
      py::module_::import("zuvo_privacy.pii_detector.utils.url_detection").attr("URL_PATTERN");
  py::cpp_function literal([anonymized](py::object) { return anonymized; });
  py::list pieces;
  py::object last = py::int_(0);
  for (auto match : url_pattern.attr("finditer")(text)) {
    py::object segment = text[py::slice(last, match.attr("start")(), py::none())];
    pieces.append(pattern.attr("sub")(literal, segment));
    pieces.append(match.attr("group")(0));
    last = match.attr("end")();
  }
  pieces.append(pattern.attr("sub")(literal, text[py::slice(last, py::none(), py::none())]));
  return py::str("").attr("join")(pieces);
}

// `module` is the text anonymizer's: construction and reset read their names
// there, so that a name replaced in it is the one used.
void TextAnonymizerInit(py::object self, py::object module, py::object text_analyzer,
                        py::object operators, bool add_default_faker_operators,
                        py::object faker_seed, py::object anonymizer_engine,
                        py::object deanonymizer_mapping, py::object skip_format_duplicates) {
  // Names are read from `module` at call time, so a replaced AnonymizerEngine or
  // DeanonymizerMapping in that module is the one constructed.
  self.attr("anonymizer") =
      anonymizer_engine.is_none() ? module.attr("AnonymizerEngine")() : anonymizer_engine;
  // The binding defaults `skip_format_duplicates` to False, so the nullopt case arises only when a
  // caller passes None explicitly. SkipFormatDuplicates then also weighs whether operators were
  // given.
  const bool skip = an::SkipFormatDuplicates(
      skip_format_duplicates.is_none() ? std::nullopt
                                       : std::optional<bool>(py::bool_(skip_format_duplicates)),
      !operators.is_none());
  self.attr("skip_format_duplicates") = skip;
  // A mapping the caller supplies keeps its own skip setting. Only a newly made one receives
  // `skip`.
  self.attr("_deanonymizer_mapping") =
      deanonymizer_mapping.is_none()
          ? module.attr("DeanonymizerMapping")("skip_format_duplicates"_a = skip)
          : deanonymizer_mapping;
  self.attr("_analyzer") = text_analyzer;
  // When the faker operators are requested, the `operators` argument is ignored. Each entity type
  // maps to OperatorConfig("custom", {"lambda": generator}).
  if (add_default_faker_operators) {
    py::dict table;
    py::object config = module.attr("OperatorConfig");
    for (auto item : module.attr("get_pseudoanonymizer_mapping")(faker_seed).attr("items")()) {
      py::tuple kv = py::reinterpret_borrow<py::tuple>(item);
      table[kv[0]] = config("custom", py::dict("lambda"_a = kv[1]));
    }
    self.attr("operators") = table;
  } else {
    self.attr("operators") = operators;
  }
}

// --- the fake values ------------------------------------------------------

py::cpp_function Generator(py::object fake, std::string_view operation, py::dict kwargs, bool upper,
                           bool as_text) {
  // The generator ignores its `text` argument. It calls the Faker method with the captured
  // keywords, converts the value to str when `as_text` is set, and only then applies `upper`,
  // since upper needs a str.
  return py::cpp_function(
      [fake, operation = std::string(operation), kwargs, upper, as_text](py::object) {
        py::object value = fake.attr(operation.c_str())(**kwargs);
        if (as_text) value = py::str(value);
        if (upper) value = value.attr("upper")();
        return value;
      },
      "text"_a);
}

py::cpp_function CryptoAddressGenerator(py::object fake) {
  py::object string = py::module_::import("string");
  py::object alphabet = string.attr("ascii_lowercase") + string.attr("digits");
  return py::cpp_function(
      [fake, alphabet](py::object) {
        py::object chars =
            fake.attr("random_choices")(alphabet, "length"_a = an::kCryptoAddressLength);
        return py::str("bc1") + py::str("").attr("join")(chars);
      },
      "text"_a);
}

// Turns a row into the Faker call that makes its values.
py::cpp_function GeneratorOf(py::object fake, const an::FakeValueRow& row) {
  // kCryptoAddress leaves the switch, as would any value outside the enum, and ends at the crypto
  // generator after it.
  py::dict kwargs;
  switch (row.kind) {
    case an::FakeKind::kCall:
      return Generator(fake, row.operation, kwargs, row.upper, false);
    case an::FakeKind::kDigits:
      // Faker's `random_number` with `fix_len` gives exactly `digits` digits. For example, digits
      // 3 yields a value from 100 to 999, which is then made a str.
      kwargs["digits"] = row.digits;
      kwargs["fix_len"] = true;
      return Generator(fake, "random_number", kwargs, row.upper, true);
    case an::FakeKind::kPattern:
      // Faker's `bothify` replaces each '#' with a digit and each '?' with a letter.
      kwargs["text"] = ToPyStr(row.pattern);
      return Generator(fake, "bothify", kwargs, row.upper, false);
    case an::FakeKind::kCryptoAddress:
      break;
  }
  return CryptoAddressGenerator(fake);
}

py::dict PseudoAnonymizerMapping(py::object seed) {
  // The providers are added before seeding. All generators share this one Faker instance, so each
  // value depends on the order in which every entity type's generator is called.
  py::object fake = py::module_::import("faker").attr("Faker")();
  py::object providers = py::module_::import("zuvo_privacy.pii_detector.utils.faker_provider");
  fake.attr("add_provider")(providers.attr("CompanyProvider"));
  fake.attr("add_provider")(providers.attr("KTPProvider"));
  fake.attr("seed_instance")(seed);
  py::dict table;
  for (const an::FakeValueRow& row : an::FakeValueRows()) {
    table[ToPyStr(row.entity_type)] = GeneratorOf(fake, row);
  }
  return table;
}

// Only a str equal to "male" counts as male, and every other value, non-str ones included, counts
// as not male. Python's randint includes both ends, so the core's `lo` and `hi` are both possible
// draws.
std::string FakeKtp(py::object random, py::object gender) {
  py::object randint = random.attr("randint");
  const bool male = PyUnicode_Check(gender.ptr()) && gender.equal(py::str("male"));
  return an::FakeKtpNumber(male,
                           [&](int64_t lo, int64_t hi) { return randint(lo, hi).cast<int64_t>(); });
}

// --- the text anonymizer's module -----------------------------------------------

// Inverts the Python dicts themselves: converting to the core and back would
// cost more than the walk.
py::dict InvertedMapping(py::object self) {
  // Each entity type's inner dict is swapped key for value, for example {"T": {"a": "b"}} becomes
  // {"T": {"b": "a"}}. When two keys share a value, the later key in iteration order wins. A new
  // dict is built on every access.
  py::dict out;
  for (auto item : py::dict(self.attr("deanonymizer_mapping"))) {
    py::dict inner;
    for (auto pair : py::reinterpret_borrow<py::dict>(item.second)) inner[pair.second] = pair.first;
    out[item.first] = inner;
  }
  return out;
}

// Installs a new mapping object. Anyone holding the old one keeps its data, and `deanonymize` on
// this instance afterwards sees only the empty new mapping.
void ResetMapping(py::object module, py::object self) {
  self.attr("_deanonymizer_mapping") = module.attr("DeanonymizerMapping")(
      "skip_format_duplicates"_a = py::bool_(self.attr("skip_format_duplicates")));
}

// The number of entries of the operator table; nullopt when there is none.
std::optional<size_t> OperatorEntries(py::handle table) {
  return table.is_none() ? std::nullopt : std::optional<size_t>(py::len(table));
}

// AddOperatorsEdit chooses from the current entry count, which is nullopt for None. Installing
// stores the given object itself, while updating merges it into the existing dict, with the given
// keys overriding.
void AddOperators(py::object self, py::object operators) {
  py::object current = self.attr("operators");
  if (an::AddOperatorsEdit(OperatorEntries(current)) == an::OperatorsEdit::kInstall) {
    self.attr("operators") = operators;
  } else {
    current.attr("update")(operators);
  }
}

// Clearing empties the dict in place, so every other reference to the same table also sees it
// empty.
void RemoveAllOperators(py::object self) {
  py::object current = self.attr("operators");
  if (an::RemoveAllOperatorsClears(OperatorEntries(current))) current.attr("clear")();
}

// TextAnonymizerInit and ResetMapping read their names through this module, so the bindings here
// are the ones construction uses.
void BindTextAnonymizerImports(py::module_& m) {
  const AnonymizationTypes& types = Anonymization();
  m.attr("re") = py::module_::import("re");
  m.attr("AnonymizerEngine") = types.anonymizer_engine;
  m.attr("OperatorConfig") = types.operator_config;
  m.attr("ConflictResolutionStrategy") = types.conflict_resolution_strategy;
  m.attr("EngineResult") = types.engine_result;
  ImportNames(m, "zuvo_privacy.pii_detector.analyzer", {"BaseTextAnalyzer"});
  ImportNames(m, "zuvo_privacy.pii_detector.anonymizer", {"BaseTextAnonymizer"});
  ImportNames(m, "zuvo_privacy.pii_detector.constants", {"Entities"});
  ImportNames(m, "zuvo_privacy.pii_detector.utils.deanonymizer_mapping",
              {"DeanonymizerMapping", "MappingDataType", "create_anonymizer_mapping"});
  ImportNames(m, "zuvo_privacy.pii_detector.utils.pseudo_anonymizer_mapping",
              {"get_pseudoanonymizer_mapping"});
  ImportNames(m, "zuvo_privacy.pii_detector.utils.url_detection", {"URL_PATTERN"});
  m.attr("_URL_PRESERVED_ENTITY_TYPES") = py::set(py::cast(an::kUrlPreservedEntityTypes));
}

// Construction, the two mapping views and the two text operations.
void AddTextAnonymizerOperations(ClassNamespace& ns, py::object module) {
  // The defaults here are the Python signature, such as a faker seed of 42 and
  // skip_format_duplicates False. TextAnonymizerInit receives them already filled in.
  Def(
      ns, "__init__",
      [module](py::object self, py::object text_analyzer, py::object operators,
               bool add_default_faker_operators, py::object faker_seed,
               py::object anonymizer_engine, py::object deanonymizer_mapping,
               py::object skip_format_duplicates) {
        TextAnonymizerInit(self, module, text_analyzer, operators, add_default_faker_operators,
                           faker_seed, anonymizer_engine, deanonymizer_mapping,
                           skip_format_duplicates);
      },
      "self"_a, "text_analyzer"_a, "operators"_a = py::none(),
      "add_default_faker_operators"_a = false, "faker_seed"_a = 42,
      "anonymizer_engine"_a = py::none(), "deanonymizer_mapping"_a = py::none(),
      "skip_format_duplicates"_a = false);
  // Returns the mapping object's `data` itself, not a copy, so changes to it show in the mapping.
  ns["deanonymizer_mapping"] = Property(py::cpp_function(
      [](py::object self) { return self.attr("_deanonymizer_mapping").attr("data"); }));
  ns["anonymizer_mapping"] = Property(py::cpp_function(&InvertedMapping));
  // `regex_flags` defaults to the same core constant as BaseTextAnalyzer's abstract `analyze`.
  Def(ns, "anonymize", &TextAnonymize, "self"_a, "text"_a, "entities"_a = py::none(),
      "language"_a = "id", "conflict_resolution"_a = py::none(),
      "analyzer_score_threshold"_a = analysis::kTextAnalyzerScoreThreshold,
      "allow_list"_a = py::none(), "allow_list_match"_a = "exact",
      "regex_flags"_a = regex::kDefaultRecognizerFlags,
      "Returns text with every finding and every recorded original replaced.");
  Def(ns, "deanonymize", &TextDeanonymize, "self"_a, "text"_a,
      "Returns text with recorded replacements restored.");
}

// The operator table and the mapping's reset, and the two static helpers.
void AddTextAnonymizerUpkeep(ClassNamespace& ns, py::object module) {
  Def(ns, "reset_deanonymizer_mapping", [module](py::object self) { ResetMapping(module, self); });
  Def(ns, "add_operators", &AddOperators, "self"_a, "operators"_a);
  Def(ns, "remove_all_operators", &RemoveAllOperators);
  DefStatic(ns, "_apply_mapping_replacements", &ApplyMappingReplacements, "text"_a,
            "replacements"_a);
  DefStatic(ns, "_replace_outside_urls", &ReplaceOutsideUrls, "text"_a, "pattern"_a,
            "anonymized"_a);
}

// --- the mapping module -----------------------------------------------------------

py::str FormatDuplicatedOperator(py::object operator_name, int64_t count) {
  // The name goes to code points and back, so non-ASCII operator names are numbered by the core
  // unchanged.
  return ToPyStr(an::FormatDuplicatedOperator(ToCodePoints(operator_name), count));
}

py::object CreateAnonymizerMappingOf(py::object original_text, py::object analyzer_results,
                                     py::object anonymizer_results, bool is_reversed,
                                     bool skip_format_duplicates) {
  // ReadPairing sorts both inputs in place before the core builds the mapping without the GIL.
  const std::u32string text = ToCodePoints(original_text);
  Pairing pairing = ReadPairing(analyzer_results, anonymizer_results);
  const an::Mapping mapping = WithoutGil([&] {
    return an::CreateAnonymizerMapping(text, an::SpansOf(pairing.findings), pairing.items,
                                       is_reversed, skip_format_duplicates);
  });
  // The outer dict is a defaultdict(dict), so reading a missing entity type gives an empty dict.
  // The inner dicts are plain dicts.
  return FillMapping(py::module_::import("collections").attr("defaultdict")(Builtin("dict")),
                     Builtin("dict"), mapping);
}

// Indexes `first_mapping` as Python code would, so a defaultdict gains the
// entries it is asked for.
py::list GetDictDiff(py::object first_mapping, py::object second_mapping) {
  // An inner key missing from `first_mapping` raises KeyError, as `first[t][k]` would in Python.
  // Values are compared with ==. For example, first {"T": {"a": "x"}} and second {"T": {"a": "y"}}
  // give [{"pii_type": "T", "anonymized_value": "a", "pii_value": "y"}].
  py::list out;
  for (auto item : second_mapping.attr("items")()) {
    py::tuple kv = py::reinterpret_borrow<py::tuple>(item);
    for (auto pair : kv[1].attr("items")()) {
      py::tuple p = py::reinterpret_borrow<py::tuple>(pair);
      py::object found = first_mapping[kv[0]][p[0]];
      if (!found.equal(p[1])) {
        out.append(
            py::dict("pii_type"_a = kv[0], "anonymized_value"_a = p[0], "pii_value"_a = p[1]));
      }
    }
  }
  return out;
}

}  // namespace

void PiiDetectorPackageBody(py::module_& m) {
  m.doc() = "A package to handle the detection of PII in text.";
  py::object logging = py::module_::import("logging");
  m.attr("logging") = logging;
  ImportNames(m, "zuvo_privacy.pii_detector.text_analyzer", {"TextAnalyzer"});
  ImportNames(m, "zuvo_privacy.pii_detector.text_anonymizer", {"TextAnonymizer"});
  // getLogger creates these loggers if no library has yet, so the CRITICAL level holds even when
  // they are first used later.
  logging.attr("getLogger")("presidio-analyzer").attr("setLevel")(logging.attr("CRITICAL"));
  logging.attr("getLogger")("presidio-anonymizer").attr("setLevel")(logging.attr("CRITICAL"));
  m.attr("__all__") = py::list(py::make_tuple("TextAnalyzer", "TextAnonymizer"));
}

void AnonymizerBody(py::module_& m) {
  m.doc() = "BaseTextAnonymizer class to anonymize and deanonymize the text.";
  const ComponentParts parts = LoadComponentParts();
  py::object str_enum = py::module_::import("enum").attr("StrEnum");
  // The enum's module is set to this module's own name, which is read after the module exists.
  m.attr("Operation") = MakeOperationEnum(str_enum, m.attr("__name__"));
  MakeContractClass(m, parts,
                    {"BaseTextAnonymizer",
                     "Anonymizer class to anonymize and deanonymize the text.",
                     AbstractAnonymizerOperations(),
                     {"anonymize", "deanonymize"}},
                    py::cpp_function(&ExecuteAnonymizer));
  m.attr("Component") = parts.component;
  m.attr("main") = parts.main;
  m.attr("ABC") = parts.abc_base;
  m.attr("StrEnum") = str_enum;
}

void TextAnonymizerBody(py::module_& m) {
  m.doc() = "Define the TextAnonymizer class to anonymize and deanonymize the text.";
  BindTextAnonymizerImports(m);
  // The namespace is filled first, and MakeClass creates the class from it. Its base,
  // BaseTextAnonymizer, must already be bound, which BindTextAnonymizerImports does above.
  ClassNamespace ns(m, "TextAnonymizer");
  ns["__doc__"] =
      "TextAnonymizer class to anonymize and deanonymize the text.\n\n"
      "One instance may be used from several threads: its mapping is guarded by a lock.";
  AddTextAnonymizerOperations(ns, m);
  AddTextAnonymizerUpkeep(ns, m);
  MakeClass(m, py::make_tuple(m.attr("BaseTextAnonymizer")), ns);
}

void DeanonymizerMappingBody(py::module_& m) {
  m.doc() = "The reversible record of replacements made by the text anonymizer.";
  const AnonymizationTypes& types = Anonymization();
  py::object typing = py::module_::import("typing");
  // Spells Dict[str, Dict[str, str]]: entity type, then one str key to one str value.
  m.attr("MappingDataType") = typing.attr("Dict")[py::make_tuple(
      Builtin("str"), typing.attr("Dict")[py::make_tuple(Builtin("str"), Builtin("str"))])];
  py::object cls = types.deanonymizer_mapping;
  // `__module__` is reassigned, so the core class reports this module in its repr and when
  // pickled.
  cls.attr("__module__") = m.attr("__name__");
  m.attr("DeanonymizerMapping") = cls;

  Def(m, "format_duplicated_operator", &FormatDuplicatedOperator, "operator_name"_a, "count"_a,
      "Returns the placeholder numbered with count.");
  Def(m, "create_anonymizer_mapping", &CreateAnonymizerMappingOf, "original_text"_a,
      "analyzer_results"_a, "anonymizer_results"_a, "is_reversed"_a = false,
      "skip_format_duplicates"_a = false,
      "Returns this text's pairs: entity type -> {replacement: original} when is_reversed.");
  Def(m, "get_dict_diff", &GetDictDiff, "first_mapping"_a, "second_mapping"_a,
      "Returns a record for every entry of second_mapping that first_mapping holds otherwise.");
}

void PseudoAnonymizerMappingBody(py::module_& m) {
  m.doc() = "The table of default fake-value generators of the text anonymizer.";
  m.attr("Faker") = py::module_::import("faker").attr("Faker");
  m.attr("string") = py::module_::import("string");
  Def(m, "get_pseudoanonymizer_mapping", &PseudoAnonymizerMapping, "seed"_a = py::none(),
      "Returns entity type -> one-argument function giving a fake value.");
}

void FakerProviderPackageBody(py::module_& m) {
  m.doc() =
      "Package for custom faker provider.\n\n"
      "This package contains custom faker providers for generating fake data.\n";
  ImportNames(m, "zuvo_privacy.pii_detector.utils.faker_provider.faker_company_provider",
              {"CompanyProvider"});
  ImportNames(m, "zuvo_privacy.pii_detector.utils.faker_provider.faker_ktp_provider",
              {"KTPProvider"});
  m.attr("__all__") = py::list(py::make_tuple("CompanyProvider", "KTPProvider"));
}

// Binds what a Faker provider module holds: Faker's provider base and the
// random module its draws come from.
void BindProviderModule(py::module_& m, const char* doc) {
  m.doc() = doc;
  m.attr("BaseProvider") = py::module_::import("faker.providers").attr("BaseProvider");
  m.attr("random") = py::module_::import("random");
}

void FakerCompanyProviderBody(py::module_& m) {
  BindProviderModule(m, "Faker provider of company names with an Indonesian legal form.");
  // The legal forms are converted to a tuple once and captured, so each call only draws from it.
  const py::tuple forms(py::cast(an::kCompanyForms));
  ClassNamespace ns(m, "CompanyProvider");
  ns["__doc__"] = "Company names with an Indonesian legal form.";
  Def(
      ns, "custom_company",
      [random = py::object(m.attr("random")), forms](py::object self) {
        // `random.choice` draws from the random module's shared state. The company name comes from
        // the provider's Faker generator.
        const auto form = random.attr("choice")(forms).cast<std::string>();
        const auto name = self.attr("generator").attr("company")().cast<std::string>();
        return an::WithCompanyForm(form, name);
      },
      "self"_a, "Returns 'PT ', 'CV ' or 'PT ... Tbk' around a company name.");
  MakeClass(m, py::make_tuple(m.attr("BaseProvider")), ns);
}

void FakerKtpProviderBody(py::module_& m) {
  BindProviderModule(m, "Faker provider of Indonesian identity-card numbers.");
  ClassNamespace ns(m, "KTPProvider");
  ns["__doc__"] = "Indonesian identity-card (KTP) numbers.";
  Def(
      ns, "ktp",
      [random = py::object(m.attr("random"))](py::object, py::object gender) {
        // The provider instance is not used: the number depends only on `gender` and the random
        // module.
        return FakeKtp(random, gender);
      },
      "self"_a, "gender"_a = "male", "Returns a 16-digit identity-card number.");
  MakeClass(m, py::make_tuple(m.attr("BaseProvider")), ns);
}

}  // namespace zp::python
