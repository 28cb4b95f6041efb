// The table of the module tree and the bodies of the plain package modules.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "modules.h"
#include "system_recognizers/table.h"

namespace zp::python {
namespace {

// Only the docstring is set here; the modules under this package are entries of their own in the
// tree.
void UtilsPackageBody(py::module_& m) {
  m.doc() =
      "Package for utility functions.\n\n"
      "This package contains utility functions for the PII detector.\n";
}

// The modules besides those of the system recognizers, which come from the
// core's table.
constexpr std::array<ModuleEntry, 23> kFixedModules = {{
    {"zuvo_privacy.pii_detector", true, &PiiDetectorPackageBody},
    {"zuvo_privacy.pii_detector.analyzer", false, &AnalyzerBody},
    {"zuvo_privacy.pii_detector.anonymizer", false, &AnonymizerBody},
    {"zuvo_privacy.pii_detector.constants", false, &ConstantsBody},
    {"zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer", false, &EnhancerBody},
    {"zuvo_privacy.pii_detector.recognizer", true, &RecognizerPackageBody},
    {"zuvo_privacy.pii_detector.recognizer.config", false, &RecognizerConfigBody},
    {"zuvo_privacy.pii_detector.recognizer.flair_recognizer", false, &FlairRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.orvane_ner_api_remote_recognizer", false,
     &OrvaneNerApiRemoteRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.pipeline_backends", false, &PipelineBackendsBody},
    {"zuvo_privacy.pii_detector.recognizer.prosa_remote_recognizer", false,
     &ProsaRemoteRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.transformers_recognizer", false,
     &TransformersRecognizerBody},
    {"zuvo_privacy.pii_detector.text_analyzer", false, &TextAnalyzerBody},
    {"zuvo_privacy.pii_detector.text_anonymizer", false, &TextAnonymizerBody},
    {"zuvo_privacy.pii_detector.utils", true, &UtilsPackageBody},
    {"zuvo_privacy.pii_detector.utils.deanonymizer_mapping", false, &DeanonymizerMappingBody},
    {"zuvo_privacy.pii_detector.utils.faker_provider", true, &FakerProviderPackageBody},
    {"zuvo_privacy.pii_detector.utils.faker_provider.faker_company_provider", false,
     &FakerCompanyProviderBody},
    {"zuvo_privacy.pii_detector.utils.faker_provider.faker_ktp_provider", false,
     &FakerKtpProviderBody},
    {"zuvo_privacy.pii_detector.utils.pseudo_anonymizer_mapping", false,
     &PseudoAnonymizerMappingBody},
    {"zuvo_privacy.pii_detector.utils.spacy_model_loader", false, &SpacyModelLoaderBody},
    {"zuvo_privacy.pii_detector.utils.text_chunker", false, &TextChunkerBody},
    {"zuvo_privacy.pii_detector.utils.url_detection", false, &UrlDetectionBody},
}};

// The project-name and credit-card layouts get bodies of their own. The three family layouts, and
// any value the switch does not name, fall through to the shared pattern-only body.
ModuleBody SystemRecognizerBody(recognizers::Layout layout) {
  switch (layout) {
    case recognizers::Layout::kProjectName:
      return &ProjectNameRecognizerBody;
    case recognizers::Layout::kCreditCard:
      return &CreditCardRecognizerBody;
    case recognizers::Layout::kModuleLevel:
    case recognizers::Layout::kClassAttribute:
    case recognizers::Layout::kClassContext:
      break;
  }
  return &PatternOnlyRecognizerBody;
}

// Copies the 23 fixed entries, then adds one non-package entry per core row. Row i is named
// SystemRecognizerModules()[i], so both core lists must keep the same order, and that index must
// be valid for every row.
std::vector<ModuleEntry> BuildTree() {
  std::vector<ModuleEntry> tree(kFixedModules.begin(), kFixedModules.end());
  const auto rows = recognizers::SystemRecognizers();
  for (size_t i = 0; i < rows.size(); ++i) {
    tree.push_back(
        {recognizers::SystemRecognizerModules()[i], false, SystemRecognizerBody(rows[i].layout)});
  }
  // Sorted by name, each package comes before its children.
  std::sort(tree.begin(), tree.end(),
            [](const ModuleEntry& a, const ModuleEntry& b) { return a.name < b.name; });
  // A name sorts before every longer name it prefixes, so "...pii_detector.utils" comes before
  // "...pii_detector.utils.faker_provider". std::sort is not stable, so two equal names would land
  // in no set order.
  return tree;
}

}  // namespace

std::span<const ModuleEntry> ModuleTree() {
  // Built on the first call only; C++ runs this initialisation once even when first calls race.
  // The span stays valid for the program's life because it views this static vector.
  static const std::vector<ModuleEntry> tree = BuildTree();
  return tree;
}

// A linear scan for an exact match of the full dotted name; it returns the first equal entry, or
// nullptr when none matches.
const ModuleEntry* FindModule(std::string_view dotted_name) {
  for (const auto& entry : ModuleTree()) {
    if (entry.name == dotted_name) return &entry;
  }
  return nullptr;
}

void TopPackageBody(py::module_& m) {
  m.doc() = "Main module for zuvo_privacy.";
  InstallImportHook(m);
}

}  // namespace zp::python
