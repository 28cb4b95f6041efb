// The whole analysis of one text by the text analyzer: every predefined and
// system recognizer, the language pipeline, the context enhancer and the
// length filter, in English or Indonesian. Checks that nothing throws and
// every finding lies inside the text, passes the length filter and has a
// score between 0 and 1.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/length_filter.h"
#include "analysis/pipeline_nlp_engine.h"
#include "analysis/subject.h"
#include "fuzz_input.h"
#include "nlp/pipeline.h"
#include "system_recognizers/text_analyzer.h"

namespace {

using namespace zp;

// The text analyzer as the package builds it, without the named-entity model.
const recognizers::TextAnalyzer& Analyzer() {
  static const recognizers::TextAnalyzer* analyzer = [] {
    const std::string model(nlp::kDefaultModelName);
    auto nlp = std::make_shared<analysis::PipelineNlpEngine>(
        std::vector<analysis::PipelineNlpEngine::Model>{{"en", model}, {"id", model}});
    return new recognizers::TextAnalyzer(recognizers::TextAnalyzer::WithDefaults(std::move(nlp)));
  }();
  return *analyzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zp::fuzz::Input input(data, size);
  const uint8_t choice = input.Byte();
  analysis::AnalyzeRequest request =
      recognizers::TextAnalyzer::DefaultRequest((choice & 1) ? "en" : "id");
  if (choice & 4) request.score_threshold = 0.0;
  if (choice & 2) request.context = {"rekening", "nomor"};
  analysis::Subject subject(input.Text());
  const int64_t length = static_cast<int64_t>(subject.text().size());
  for (const auto& r : Analyzer().Analyze(subject, request)) {
    ZP_FUZZ_CHECK(0 <= r.start && r.start < r.end && r.end <= length);
    ZP_FUZZ_CHECK(analysis::PassesLengthFilter(r));
    ZP_FUZZ_CHECK(r.score >= 0.0 && r.score <= 1.0);
    ZP_FUZZ_CHECK(!r.entity_type.empty());
  }
  return 0;
}
