// The anonymization modules: the anonymizer contract, the text anonymizer,
// the mapping, the fake-value table and its providers, and the package body
// of zuvo_privacy.pii_detector.
#include "modules.h"

namespace zp::python {

void PiiDetectorPackageBody(py::module_&) {}
void AnonymizerBody(py::module_&) {}
void TextAnonymizerBody(py::module_&) {}
void DeanonymizerMappingBody(py::module_&) {}
void PseudoAnonymizerMappingBody(py::module_&) {}
void FakerProviderPackageBody(py::module_&) {}
void FakerCompanyProviderBody(py::module_&) {}
void FakerKtpProviderBody(py::module_&) {}

}  // namespace zp::python
