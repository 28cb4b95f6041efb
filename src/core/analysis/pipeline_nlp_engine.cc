/*
 * Runs the built-in language pipeline chosen for a language over a text, adding named entities
 * from that language's entity model on request. The constructor resolves every model name once
 * into pipelines_, indexed like models_, so Process and ServesLanguage only scan models_ by
 * language. When two models share a language, only the first is ever used.
 */
#include "analysis/pipeline_nlp_engine.h"

#include <stdexcept>

#include "text/code_points.h"

namespace zp::analysis {

PipelineNlpEngine::PipelineNlpEngine(std::vector<Model> models) : models_(std::move(models)) {
  for (const auto& m : models_) {
    pipelines_.push_back(&nlp::Pipeline::Builtin(m.model_name));
  }
}

nlp::NlpArtifacts PipelineNlpEngine::Process(std::u32string_view text, const std::string& language,
                                             bool named_entities) const {
  for (size_t i = 0; i < models_.size(); ++i) {
    const Model& model = models_[i];
    if (model.language != language) continue;
    nlp::NlpArtifacts artifacts = pipelines_[i]->Process(text, language);
    if (named_entities && model.entity_model) {
      artifacts.entities = nlp::FindEntitiesInChunks(*model.entity_model, text);
      artifacts.entity_model = model.model_name;
    }
    return artifacts;
  }
  // Reached exactly when ServesLanguage would return false for this language; the name is made
  // valid UTF-8 for the message.
  throw std::invalid_argument("no language pipeline for language: " + text::ToValidUtf8(language));
}

bool PipelineNlpEngine::ServesLanguage(const std::string& language) const {
  for (const auto& m : models_) {
    if (m.language == language) return true;
  }
  return false;
}

}  // namespace zp::analysis
