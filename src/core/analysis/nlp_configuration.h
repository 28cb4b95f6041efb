// The checks of an NLP configuration (which engine, which model per language)
// and the engine it gives. The configuration arrives as a caller's mapping;
// the binding reads its values and leaves the rules to this unit.
#ifndef ZP_CORE_ANALYSIS_NLP_CONFIGURATION_H_
#define ZP_CORE_ANALYSIS_NLP_CONFIGURATION_H_

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pipeline_nlp_engine.h"

namespace zp::analysis {

// The one engine name a configuration may give; also its default.
inline constexpr std::string_view kNlpEngineName = "spacy";
// The language of a model entry that names none.
inline constexpr std::string_view kDefaultModelLanguage = "en";
// Message of the error for any other engine name.
inline constexpr std::string_view kUnsupportedNlpEngine = "nlp_engine_name must be 'spacy'";

// Thrown when a configuration names a model that no built-in pipeline serves.
// Its message names the model, which is configuration, never analysed text.
class ModelNotLoadableError : public std::runtime_error {
 public:
  explicit ModelNotLoadableError(const std::string& model_name)
      : std::runtime_error("Could not load spaCy model '" + model_name + "'") {}
};

// Returns the models of the default configuration: English served by the
// default model.
std::vector<PipelineNlpEngine::Model> DefaultNlpModels();

// Throws std::invalid_argument(kUnsupportedNlpEngine) unless `engine_name`
// is kNlpEngineName; nullopt stands for a configured value that is not text.
void CheckNlpEngineName(const std::optional<std::string>& engine_name);

// Throws ModelNotLoadableError for the first model of `models` that is not
// built in.
void CheckModelNames(const std::vector<PipelineNlpEngine::Model>& models);

// Returns the engine that serves `models`, checked as CheckModelNames does.
std::shared_ptr<PipelineNlpEngine> EngineForModels(std::vector<PipelineNlpEngine::Model> models);

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_NLP_CONFIGURATION_H_
