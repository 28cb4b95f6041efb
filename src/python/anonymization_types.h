// Python types of the anonymization engine and the mapping: OperatorConfig,
// ConflictResolutionStrategy, OperatorResult, EngineResult, AnonymizerEngine
// and DeanonymizerMapping. Made once per process, bound into the modules
// that export them.
#ifndef ZP_PYTHON_ANONYMIZATION_TYPES_H_
#define ZP_PYTHON_ANONYMIZATION_TYPES_H_

#include <pybind11/pybind11.h>

#include <memory>

#include "anonymization/anonymizer_engine.h"
#include "anonymization/mapping.h"
#include "anonymization/operators.h"

namespace zp::python {

namespace py = pybind11;

struct AnonymizationTypes {
  py::object operator_config;
  py::object conflict_resolution_strategy;
  py::object operator_result;
  py::object engine_result;
  py::object anonymizer_engine;
  py::object deanonymizer_mapping;
};

// Returns what `work` returns, run with the GIL released: `work` touches no
// Python object.
template <typename Work>
auto WithoutGil(Work&& work) {
  py::gil_scoped_release release;
  return work();
}

// Returns the types, creating them on first use. Needs the GIL.
const AnonymizationTypes& Anonymization();

// Returns whether the text anonymizer may run the steps of `engine` in the
// core: `engine` is an AnonymizerEngine whose Python class, when it was made,
// overrode none of the steps the text anonymizer calls.
bool EngineRunsInCore(py::handle engine);

// Converts an operator table (entity type -> OperatorConfig; None is empty);
// throws ValueError for an unknown operator or bad parameters.
anonymization::OperatorTable ToOperatorTable(py::handle operators);

// Converts a conflict strategy; None is merge-similar-or-contained.
anonymization::ConflictResolution ToStrategy(py::handle strategy);

// Returns the core store of a Python DeanonymizerMapping; throws TypeError
// for any other object.
std::shared_ptr<anonymization::MappingStore> StoreOf(py::handle mapping);

// Converts a Python mapping of mappings (entity type -> key -> value).
anonymization::Mapping ToMapping(py::handle mapping);
// Returns a plain dict of dicts of `mapping`.
py::dict FromMapping(const anonymization::Mapping& mapping);
// Returns `outer` with each entity type of `mapping` set to a new
// `inner_type()` (a dict or a dict subclass) of its pairs; the first pair of a
// key stays.
py::object FillMapping(py::object outer, py::handle inner_type,
                       const anonymization::Mapping& mapping);

}  // namespace zp::python

#endif  // ZP_PYTHON_ANONYMIZATION_TYPES_H_
