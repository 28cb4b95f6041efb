// Bindings of the anonymizer engine and the mapping store:
//   OperatorConfig, ConflictResolutionStrategy, OperatorResult, EngineResult,
//   AnonymizerEngine, DeanonymizerMapping.
#include "anonymization_types.h"

#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "analysis/recognizer_result.h"
#include "analysis_types.h"
#include "anonymization/anonymizer_engine.h"
#include "anonymization/operators.h"
#include "convert.h"
#include "text/code_points.h"
#include "type_scope.h"

namespace zp::python {
namespace {

using namespace pybind11::literals;
using analysis::RecognizerResult;
namespace an = anonymization;

constexpr const char* kCustomNotCallable =
    "The custom operator needs a callable `lambda` parameter.";
constexpr const char* kCustomNotStr = "The custom operator's lambda must return a str.";
constexpr const char* kMaskingChar = "The mask operator needs a `masking_char` of one character.";
constexpr const char* kHashType = "The hash operator's `hash_type` must be 'sha256' or 'sha512'.";
constexpr const char* kMappingText = "Mapping keys and values must be str.";
// The engine operations the text anonymizer calls.
constexpr const char* kEngineSteps[] = {"_remove_conflicts_and_get_text_manipulation_data",
                                        "_merge_entities_with_whitespace_between", "anonymize"};

struct PyOperatorConfig {
  std::string operator_name;
  py::dict params;
};

struct PyOperatorResult {
  int64_t start = 0;
  int64_t end = 0;
  std::string entity_type;
  py::object text;
  std::string operator_name;
};

struct PyEngineResult {
  py::object text;
  py::list items;
};

struct PyAnonymizerEngine {};

struct PyMapping {
  std::shared_ptr<an::MappingStore> store;
};

// A Python object that may be released without the GIL held.
std::shared_ptr<py::object> HoldWithGil(py::object o) {
  return std::shared_ptr<py::object>(new py::object(std::move(o)), [](py::object* p) {
    py::gil_scoped_acquire gil;
    delete p;
  });
}

an::Operator ToOperator(const PyOperatorConfig& config) {
  an::Operator op;
  op.name = config.operator_name;
  const py::dict& p = config.params;
  const std::string& name = config.operator_name;
  if (name == "replace") {
    op.kind = an::OperatorKind::kReplace;
    if (p.contains("new_value") && !py::object(p["new_value"]).is_none()) {
      op.new_value = ToCodePoints(p["new_value"]);
    }
  } else if (name == "redact") {
    op.kind = an::OperatorKind::kRedact;
  } else if (name == "mask") {
    op.kind = an::OperatorKind::kMask;
    op.chars_to_mask = p.contains("chars_to_mask") ? p["chars_to_mask"].cast<int64_t>() : 0;
    if (p.contains("masking_char")) {
      const std::u32string c = ToCodePoints(p["masking_char"]);
      if (c.size() != 1) throw py::value_error(kMaskingChar);
      op.masking_char = c[0];
    }
    op.from_end = p.contains("from_end") && py::bool_(p["from_end"]);
  } else if (name == "hash") {
    op.kind = an::OperatorKind::kHash;
    const std::string type =
        p.contains("hash_type") ? p["hash_type"].cast<std::string>() : "sha256";
    if (type == "sha256") {
      op.hash_type = an::HashType::kSha256;
    } else if (type == "sha512") {
      op.hash_type = an::HashType::kSha512;
    } else {
      throw py::value_error(kHashType);
    }
    if (p.contains("salt") && !py::object(p["salt"]).is_none()) {
      py::object salt = p["salt"];
      op.salt = py::isinstance<py::bytes>(salt) ? salt.cast<std::string>()
                                                : text::ToUtf8(ToCodePoints(salt));
    }
  } else if (name == "custom") {
    op.kind = an::OperatorKind::kCustom;
    py::object fn = p.contains("lambda") ? py::object(p["lambda"]) : py::none();
    if (!PyCallable_Check(fn.ptr())) throw py::value_error(kCustomNotCallable);
    std::shared_ptr<py::object> held = HoldWithGil(fn);
    op.custom = [held](std::u32string_view original) {
      py::gil_scoped_acquire gil;
      py::object value = (*held)(ToPyStr(original));
      if (!PyUnicode_Check(value.ptr())) throw py::type_error(kCustomNotStr);
      return ToCodePoints(value);
    };
  } else {
    throw py::value_error("Invalid operator class '" + name + "'.");
  }
  return op;
}

}  // namespace

an::OperatorTable ToOperatorTable(py::handle operators) {
  an::OperatorTable table;
  if (operators.is_none()) return table;
  for (auto item : py::reinterpret_borrow<py::dict>(operators)) {
    table.emplace(py::str(item.first).cast<std::string>(),
                  ToOperator(item.second.cast<const PyOperatorConfig&>()));
  }
  return table;
}

an::ConflictResolution ToStrategy(py::handle strategy) {
  if (strategy.is_none()) return an::ConflictResolution::kMergeSimilarOrContained;
  return strategy.cast<an::ConflictResolution>();
}

namespace {

py::object DefaultingMapping(const an::Mapping& mapping) {
  py::object collections = py::module_::import("collections");
  py::object defaultdict = collections.attr("defaultdict");
  py::object inner_factory =
      py::module_::import("functools")
          .attr("partial")(defaultdict, py::module_::import("builtins").attr("str"));
  py::object outer = defaultdict(inner_factory);
  for (const auto& tm : mapping) {
    py::object inner = defaultdict(py::module_::import("builtins").attr("str"));
    for (const auto& p : tm.pairs) inner[ToPyStr(p.key)] = ToPyStr(p.value);
    outer[py::str(tm.entity_type)] = inner;
  }
  return outer;
}

AnonymizationTypes Create() {
  AnonymizationTypes t;
  py::module_ scope = TypeScope("zuvo_privacy._anonymization");

  py::class_<PyOperatorConfig> config(scope, "OperatorConfig",
                                      "Which operator replaces findings of a type, and how.");
  config
      .def(py::init([](std::string operator_name, py::object params) {
             PyOperatorConfig c;
             c.operator_name = std::move(operator_name);
             c.params = params.is_none() ? py::dict() : py::dict(params);
             return c;
           }),
           "operator_name"_a, "params"_a = py::none())
      .def_readwrite("operator_name", &PyOperatorConfig::operator_name)
      .def_readwrite("params", &PyOperatorConfig::params)
      .def("__eq__",
           [](const PyOperatorConfig& a, py::handle other) {
             if (!py::isinstance<PyOperatorConfig>(other)) return false;
             const auto& b = other.cast<const PyOperatorConfig&>();
             return a.operator_name == b.operator_name && a.params.equal(b.params);
           })
      .def("__repr__", [](const PyOperatorConfig& c) {
        // Parameter values may be fake values or salts: only their names show.
        return "OperatorConfig(operator_name=" +
               py::repr(py::str(c.operator_name)).cast<std::string>() +
               ", params=" + py::repr(py::list(c.params.attr("keys")())).cast<std::string>() + ")";
      });
  config.attr("__hash__") = py::none();
  t.operator_config = config;

  py::enum_<an::ConflictResolution> strategy(scope, "ConflictResolutionStrategy",
                                             "How overlapping findings are resolved.");
  strategy.value("MERGE_SIMILAR_OR_CONTAINED", an::ConflictResolution::kMergeSimilarOrContained)
      .value("REMOVE_INTERSECTIONS", an::ConflictResolution::kRemoveIntersections);
  t.conflict_resolution_strategy = strategy;

  py::class_<PyOperatorResult> result(scope, "OperatorResult",
                                      "One replacement: its span in the output, type and text.");
  result
      .def(py::init([](int64_t start, int64_t end, std::string entity_type, py::object text,
                       std::string operator_name) {
             return PyOperatorResult{start, end, std::move(entity_type), std::move(text),
                                     std::move(operator_name)};
           }),
           "start"_a, "end"_a, "entity_type"_a, "text"_a = py::none(), "operator"_a = "")
      .def_readwrite("start", &PyOperatorResult::start)
      .def_readwrite("end", &PyOperatorResult::end)
      .def_readwrite("entity_type", &PyOperatorResult::entity_type)
      .def_readwrite("text", &PyOperatorResult::text)
      .def_readwrite("operator", &PyOperatorResult::operator_name)
      .def("__eq__",
           [](const PyOperatorResult& a, py::handle other) {
             if (!py::isinstance<PyOperatorResult>(other)) return false;
             const auto& b = other.cast<const PyOperatorResult&>();
             return a.start == b.start && a.end == b.end && a.entity_type == b.entity_type &&
                    a.text.equal(b.text) && a.operator_name == b.operator_name;
           })
      .def("__repr__", [](const PyOperatorResult& r) {
        return "OperatorResult(start=" + std::to_string(r.start) +
               ", end=" + std::to_string(r.end) + ", entity_type=" + r.entity_type +
               ", operator=" + r.operator_name + ")";
      });
  result.attr("__hash__") = py::none();
  t.operator_result = result;

  py::class_<PyEngineResult> engine_result(scope, "EngineResult",
                                           "The engine's output text and its replacements.");
  engine_result
      .def(py::init([](py::object text, py::object items) {
             return PyEngineResult{std::move(text), items.is_none() ? py::list() : py::list(items)};
           }),
           "text"_a = py::none(), "items"_a = py::none())
      .def_readwrite("text", &PyEngineResult::text)
      .def_readwrite("items", &PyEngineResult::items)
      .def("__repr__", [](const PyEngineResult& r) {
        return "EngineResult(items=" + std::to_string(py::len(r.items)) + ")";
      });
  t.engine_result = engine_result;

  py::object result_type = result;
  py::class_<PyAnonymizerEngine> engine(
      scope, "AnonymizerEngine", "Replaces findings of a text by what their operators give.");
  engine.def(py::init<>())
      .def(
          "anonymize",
          [result_type](PyAnonymizerEngine&, py::object text, py::object analyzer_results,
                        py::object operators, py::object conflict_resolution) {
            std::u32string code_points = ToCodePoints(text);
            std::vector<RecognizerResult> results = ToResults(analyzer_results);
            an::OperatorTable table = ToOperatorTable(operators);
            const an::ConflictResolution strategy = ToStrategy(conflict_resolution);
            an::EngineResult out;
            {
              py::gil_scoped_release release;
              out = an::Anonymize(code_points, std::move(results), table, strategy);
            }
            PyEngineResult r{ToPyStr(out.text), py::list()};
            for (const auto& item : out.items) {
              r.items.append(PyOperatorResult{item.start, item.end, item.entity_type,
                                              ToPyStr(item.text), item.operator_name});
            }
            return r;
          },
          "text"_a, "analyzer_results"_a, "operators"_a = py::none(),
          "conflict_resolution"_a = an::ConflictResolution::kMergeSimilarOrContained,
          "Returns an EngineResult: the text with every finding replaced, and the replacements.")
      .def(
          "_remove_conflicts_and_get_text_manipulation_data",
          [](PyAnonymizerEngine&, py::object analyzer_results, py::object conflict_resolution) {
            std::vector<RecognizerResult> results = ToResults(analyzer_results);
            const an::ConflictResolution strategy = ToStrategy(conflict_resolution);
            {
              py::gil_scoped_release release;
              results = an::RemoveConflicts(std::move(results), strategy);
            }
            return ResultsToPython(std::move(results));
          },
          "analyzer_results"_a, "conflict_resolution"_a = py::none())
      .def(
          "_merge_entities_with_whitespace_between",
          [](PyAnonymizerEngine&, py::object text, py::object analyzer_results) {
            std::u32string code_points = ToCodePoints(text);
            std::vector<RecognizerResult> results = ToResults(analyzer_results);
            an::RequireWithinText(code_points, results);
            {
              py::gil_scoped_release release;
              results = an::MergeEntitiesWithWhitespaceBetween(code_points, std::move(results));
            }
            return ResultsToPython(std::move(results));
          },
          "text"_a, "analyzer_results"_a);
  t.anonymizer_engine = engine;
  for (const char* name : kEngineSteps) {
    t.anonymizer_engine_steps.append(engine.attr("__dict__")[name]);
  }

  py::class_<PyMapping> mapping(scope, "DeanonymizerMapping",
                                "The cumulative store of replacement-to-original pairs.");
  mapping
      .def(py::init([](py::object m, bool skip) {
             PyMapping out{std::make_shared<an::MappingStore>(skip)};
             if (!m.is_none()) out.store->Assign(ToMapping(m));
             return out;
           }),
           "mapping"_a = py::none(), "skip_format_duplicates"_a = false)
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
      .def(
          "update",
          [](PyMapping& m, py::object new_mapping) {
            an::Mapping converted = ToMapping(new_mapping);
            py::gil_scoped_release release;
            m.store->Update(converted);
          },
          "new_mapping"_a)
      .def("__eq__",
           [](const PyMapping& a, py::handle other) {
             if (!py::isinstance<PyMapping>(other)) return false;
             const auto& b = other.cast<const PyMapping&>();
             return a.store->skip_format_duplicates() == b.store->skip_format_duplicates() &&
                    FromMapping(a.store->Data()).equal(FromMapping(b.store->Data()));
           })
      .def("__repr__", [](const PyMapping& m) {
        return "DeanonymizerMapping(mapping=" +
               py::repr(FromMapping(m.store->Data())).cast<std::string>() +
               ", skip_format_duplicates=" +
               (m.store->skip_format_duplicates() ? "True" : "False") + ")";
      });
  mapping.attr("__hash__") = py::none();
  t.deanonymizer_mapping = mapping;
  return t;
}

}  // namespace

const AnonymizationTypes& Anonymization() {
  PYBIND11_CONSTINIT static py::gil_safe_call_once_and_store<AnonymizationTypes> storage;
  return storage.call_once_and_store_result(Create).get_stored();
}

bool IsOwnAnonymizerEngine(py::handle engine) {
  const AnonymizationTypes& types = Anonymization();
  if (!py::type::of(engine).is(types.anonymizer_engine)) return false;
  py::object attributes = types.anonymizer_engine.attr("__dict__");
  size_t i = 0;
  for (const char* name : kEngineSteps) {
    if (!attributes.contains(name) ||
        py::object(attributes[name]).ptr() != types.anonymizer_engine_steps[i++].ptr()) {
      return false;
    }
  }
  return true;
}

std::shared_ptr<an::MappingStore> StoreOf(py::handle mapping) {
  Anonymization();
  if (!py::isinstance<PyMapping>(mapping)) {
    throw py::type_error("deanonymizer_mapping must be a DeanonymizerMapping");
  }
  return mapping.cast<const PyMapping&>().store;
}

an::Mapping ToMapping(py::handle mapping) {
  an::Mapping out;
  for (auto outer : mapping.attr("items")()) {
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
  py::dict out;
  for (const auto& tm : mapping) {
    py::dict inner;
    for (const auto& p : tm.pairs) inner[ToPyStr(p.key)] = ToPyStr(p.value);
    out[py::str(tm.entity_type)] = inner;
  }
  return out;
}

}  // namespace zp::python
