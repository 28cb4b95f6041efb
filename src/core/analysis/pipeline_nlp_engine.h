// The NLP engine over the built-in language pipelines, one per language.
#ifndef ZP_CORE_ANALYSIS_PIPELINE_NLP_ENGINE_H_
#define ZP_CORE_ANALYSIS_PIPELINE_NLP_ENGINE_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/nlp_engine.h"
#include "nlp/named_entities.h"
#include "nlp/pipeline.h"

namespace zp::analysis {

class PipelineNlpEngine : public NlpEngine {
 public:
  struct Model {
    std::string language;
    std::string model_name;
    // Finds the named entities; none means the language gets none.
    std::shared_ptr<const nlp::EntityModel> entity_model = nullptr;
  };

  // Throws std::invalid_argument for a model name that is no built-in
  // pipeline.
  explicit PipelineNlpEngine(std::vector<Model> models);

  nlp::NlpArtifacts Process(std::u32string_view text, const std::string& language,
                            bool named_entities) const override;
  bool ServesLanguage(const std::string& language) const override;

  const std::vector<Model>& models() const { return models_; }

 private:
  std::vector<Model> models_;
  std::vector<const nlp::Pipeline*> pipelines_;  // by model
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_PIPELINE_NLP_ENGINE_H_
