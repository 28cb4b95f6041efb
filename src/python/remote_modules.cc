// The remote recognizers and what they add to the recognizer package.
#include "modules.h"

namespace zp::python {

void OrvaneNerApiRemoteRecognizerBody(py::module_&) {}
void ProsaRemoteRecognizerBody(py::module_&) {}
void AddRecognizerPackageExports(py::module_&, py::list&) {}

}  // namespace zp::python
