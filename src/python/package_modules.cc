// The table of the module tree and the bodies of the plain package modules.
#include <array>

#include "modules.h"

namespace zp::python {
namespace {

void UtilsPackageBody(py::module_& m) {
  m.doc() =
      "Package for utility functions.\n\n"
      "This package contains utility functions for the PII detector.\n";
}

constexpr std::array<ModuleEntry, 36> kTree = {{
    {"zuvo_privacy.pii_detector", true, &PiiDetectorPackageBody},
    {"zuvo_privacy.pii_detector.analyzer", false, &AnalyzerBody},
    {"zuvo_privacy.pii_detector.anonymizer", false, &AnonymizerBody},
    {"zuvo_privacy.pii_detector.constants", false, &ConstantsBody},
    {"zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer", false, &EnhancerBody},
    {"zuvo_privacy.pii_detector.recognizer", true, &RecognizerPackageBody},
    {"zuvo_privacy.pii_detector.recognizer.bank_account_number_recognizer", false,
     &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.bpjs_number_recognizer", false, &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.config", false, &RecognizerConfigBody},
    {"zuvo_privacy.pii_detector.recognizer.credit_card_recognizer", false,
     &CreditCardRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.facebook_account_recognizer", false,
     &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.family_card_number_recognizer", false,
     &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.flair_recognizer", false, &FlairRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.indonesian_phone_number_recognizer", false,
     &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.ktp_recognizer", false, &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.linkedin_account_recognizer", false,
     &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.money_recognizer", false, &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.npwp_recognizer", false, &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.organization_name_recognizer", false,
     &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.orvane_employee_id_recognizer", false,
     &FamilyRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.orvane_ner_api_remote_recognizer", false,
     &OrvaneNerApiRemoteRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.pipeline_backends", false, &PipelineBackendsBody},
    {"zuvo_privacy.pii_detector.recognizer.project_name_recognizer", false,
     &ProjectNameRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.prosa_remote_recognizer", false,
     &ProsaRemoteRecognizerBody},
    {"zuvo_privacy.pii_detector.recognizer.transformers_recognizer", false, &TransformersRecognizerBody},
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

}  // namespace

std::span<const ModuleEntry> ModuleTree() { return kTree; }

const ModuleEntry* FindModule(std::string_view dotted_name) {
  for (const auto& entry : kTree) {
    if (entry.name == dotted_name) return &entry;
  }
  return nullptr;
}

void TopPackageBody(py::module_& m) {
  m.doc() = "Main module for zuvo_privacy.";
  InstallImportHook(m);
}

}  // namespace zp::python
