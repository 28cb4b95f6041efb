/*
 * Checks an NLP configuration and builds its engine; EngineForModels runs CheckModelNames first,
 * so no engine is made while any model is not built in.
 */
#include "analysis/nlp_configuration.h"

#include <utility>

#include "nlp/pipeline.h"

namespace zp::analysis {

std::vector<PipelineNlpEngine::Model> DefaultNlpModels() {
  return {{std::string(kDefaultModelLanguage), std::string(nlp::kDefaultModelName)}};
}

void CheckNlpEngineName(const std::optional<std::string>& engine_name) {
  // A nullopt name never equals kNlpEngineName, so a configured value that is not text is rejected
  // like any other name.
  if (engine_name != kNlpEngineName) {
    throw std::invalid_argument(std::string(kUnsupportedNlpEngine));
  }
}

void CheckModelNames(const std::vector<PipelineNlpEngine::Model>& models) {
  for (const auto& m : models) {
    if (!nlp::Pipeline::IsBuiltin(m.model_name)) throw ModelNotLoadableError(m.model_name);
  }
}

std::shared_ptr<PipelineNlpEngine> EngineForModels(std::vector<PipelineNlpEngine::Model> models) {
  CheckModelNames(models);
  return std::make_shared<PipelineNlpEngine>(std::move(models));
}

}  // namespace zp::analysis
