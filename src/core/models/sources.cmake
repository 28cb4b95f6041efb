# Sources of the model-recognizer core, relative to the project root.
set(ZP_MODELS_SOURCES
  src/core/models/backends.cc
  src/core/models/chunker.cc
  src/core/models/labels.cc
  src/core/models/loader_settings.cc
  src/core/models/model_exports.cc
  src/core/models/model_provisioning.cc
  src/core/models/model_text.cc
  src/core/models/pipeline_rules.cc
  src/core/models/predictions.cc
)
