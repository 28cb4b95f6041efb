// zuvo_privacy.pii_detector.utils.spacy_model_loader: making sure a language
// pipeline loads, installing its package when it does not.
#include "modules.h"
#include "nlp_types.h"

namespace zp::python {

void SpacyModelLoaderBody(py::module_&) {}

// Until the pipeline's bindings exist, no pipeline is built in.
py::object LoadBuiltinPipeline(const std::string&) { return py::none(); }

}  // namespace zp::python
