// The module tree that the one extension file serves: each dotted name, whether
// it is a package, and the body that runs once when it is first imported.
#ifndef ZP_PYTHON_MODULES_H_
#define ZP_PYTHON_MODULES_H_

#include <pybind11/pybind11.h>

#include <span>
#include <string_view>

namespace zp::python {

namespace py = pybind11;

using ModuleBody = void (*)(py::module_& module);

struct ModuleEntry {
  std::string_view name;
  bool is_package;
  ModuleBody body;
};

inline constexpr std::string_view kTopPackage = "zuvo_privacy";

// The 36 modules below the top package, parents before children.
std::span<const ModuleEntry> ModuleTree();

// Returns the entry for `dotted_name`, or nullptr.
const ModuleEntry* FindModule(std::string_view dotted_name);

// Bodies, by the module they fill.
void TopPackageBody(py::module_& m);
void ConstantsBody(py::module_& m);
void UrlDetectionBody(py::module_& m);
void RecognizerPackageBody(py::module_& m);
void PatternOnlyRecognizerBody(py::module_& m);  // the module of a pattern-only recognizer
void CreditCardRecognizerBody(py::module_& m);
void ProjectNameRecognizerBody(py::module_& m);
void SpacyModelLoaderBody(py::module_& m);
void AnalyzerBody(py::module_& m);
void TextAnalyzerBody(py::module_& m);
void EnhancerBody(py::module_& m);

// Anonymization (anonymization_modules.cc).
void PiiDetectorPackageBody(py::module_& m);
void AnonymizerBody(py::module_& m);
void TextAnonymizerBody(py::module_& m);
void DeanonymizerMappingBody(py::module_& m);
void PseudoAnonymizerMappingBody(py::module_& m);
void FakerProviderPackageBody(py::module_& m);
void FakerCompanyProviderBody(py::module_& m);
void FakerKtpProviderBody(py::module_& m);

// Remote recognizers (remote_modules.cc).
void OrvaneNerApiRemoteRecognizerBody(py::module_& m);
void ProsaRemoteRecognizerBody(py::module_& m);
// The Flair recognizer (flair_module.cc).
void FlairRecognizerBody(py::module_& m);
// The token-classification recognizer (transformers_modules.cc,
// model_backends_module.cc).
void RecognizerConfigBody(py::module_& m);
void TextChunkerBody(py::module_& m);
void PipelineBackendsBody(py::module_& m);
void TransformersRecognizerBody(py::module_& m);
// Adds the remote and model recognizers to the recognizer package's exports.
void AddRecognizerPackageExports(py::module_& package, py::list& all);

// Puts the finder of the module tree on `sys.meta_path`, once per process.
void InstallImportHook(py::module_& top);

}  // namespace zp::python

#endif  // ZP_PYTHON_MODULES_H_
