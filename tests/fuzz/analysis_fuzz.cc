// The whole analysis of one text: every pattern and predefined recognizer,
// the language pipeline and the context enhancer, in English or Indonesian.
// Checks that nothing throws and every finding lies inside the text with a
// score between 0 and 1.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "analysis/analyzer_engine.h"
#include "analysis/lemma_context_enhancer.h"
#include "analysis/pipeline_nlp_engine.h"
#include "analysis/predefined/email_recognizer.h"
#include "analysis/predefined/phone_recognizer.h"
#include "analysis/recognizer_registry.h"
#include "analysis/subject.h"
#include "fuzz_input.h"
#include "nlp/pipeline.h"
#include "recognizers/credit_card.h"
#include "recognizers/family.h"
#include "recognizers/project_name.h"

namespace {

using namespace zp;

const analysis::AnalyzerEngine& Engine() {
  static const analysis::AnalyzerEngine* engine = [] {
    auto registry = std::make_shared<analysis::RecognizerRegistry>();
    registry->LoadPredefinedRecognizers();
    for (const std::string language : {"en", "id"}) {
      for (const auto& d : recognizers::FamilyDefinitions()) {
        registry->AddRecognizer(recognizers::MakeFamilyRecognizer(d, language));
      }
      registry->AddRecognizer(recognizers::MakeCreditCardRecognizer(language));
      registry->AddRecognizer(recognizers::MakeProjectNameRecognizer(language, {"Proyek Arunika"}));
    }
    analysis::predefined::EmailOptions email;
    email.supported_language = "id";
    registry->AddRecognizer(std::make_shared<analysis::predefined::EmailRecognizer>(email));
    analysis::predefined::PhoneOptions phone;
    phone.supported_language = "id";
    registry->AddRecognizer(std::make_shared<analysis::predefined::PhoneRecognizer>(phone));
    registry->set_supported_languages({"en", "id"});
    auto nlp = std::make_shared<analysis::PipelineNlpEngine>(
        std::vector<analysis::PipelineNlpEngine::Model>{
            {"en", std::string(nlp::kDefaultModelName)},
            {"id", std::string(nlp::kDefaultModelName)}});
    auto enhancer =
        std::make_shared<analysis::LemmaContextEnhancer>(analysis::EnhancerSettings{}, 3);
    return new analysis::AnalyzerEngine(registry, nlp, {"en", "id"}, enhancer, 0.0);
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zp::fuzz::Input input(data, size);
  const uint8_t choice = input.Byte();
  analysis::AnalyzeRequest request;
  request.language = (choice & 1) ? "en" : "id";
  if (choice & 2) request.context = {"rekening", "nomor"};
  analysis::Subject subject(input.Text());
  const int64_t length = static_cast<int64_t>(subject.text().size());
  for (const auto& r : Engine().Analyze(subject, request)) {
    ZP_FUZZ_CHECK(0 <= r.start && r.start < r.end && r.end <= length);
    ZP_FUZZ_CHECK(r.score >= 0.0 && r.score <= 1.0);
    ZP_FUZZ_CHECK(!r.entity_type.empty());
  }
  return 0;
}
