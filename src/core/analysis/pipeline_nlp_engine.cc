#include "analysis/pipeline_nlp_engine.h"

#include <stdexcept>

#include "text/code_points.h"

namespace zp::analysis {

PipelineNlpEngine::PipelineNlpEngine(std::vector<Model> models) : models_(std::move(models)) {
  for (const auto& m : models_) {
    pipelines_.emplace_back(m.language, &nlp::Pipeline::Builtin(m.model_name));
  }
}

NlpArtifacts PipelineNlpEngine::Process(std::u32string_view text,
                                        const std::string& language) const {
  for (const auto& [lang, pipeline] : pipelines_) {
    if (lang == language) return pipeline->Process(text, language);
  }
  throw std::invalid_argument("no language pipeline for language: " + text::ToValidUtf8(language));
}

bool PipelineNlpEngine::ServesLanguage(const std::string& language) const {
  for (const auto& entry : pipelines_) {
    if (entry.first == language) return true;
  }
  return false;
}

}  // namespace zp::analysis
