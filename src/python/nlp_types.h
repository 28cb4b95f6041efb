// The language pipeline's Python side: spaCy models, loaded once per process
// by name, and their entity recognizer as the core's entity model.
#ifndef ZP_PYTHON_NLP_TYPES_H_
#define ZP_PYTHON_NLP_TYPES_H_

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

#include "nlp/named_entities.h"

namespace zp::python {

namespace py = pybind11;

// Returns the spaCy model `model_name`, loaded as the model loader loads it
// (with its retries and fall-back import) or taken from the process's record
// of models already loaded. Raises OSError when it cannot be loaded.
py::object LoadedSpacyModel(const std::string& model_name);

// Returns the entity model that runs `language`'s entity components (and the
// components they listen to) on a text, or nullptr when it has none.
std::shared_ptr<const nlp::EntityModel> SpacyEntityModel(py::object language);

}  // namespace zp::python

#endif  // ZP_PYTHON_NLP_TYPES_H_
