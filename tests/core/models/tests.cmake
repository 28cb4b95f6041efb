# Tests of the model-recognizer core: zp_add_test(name sources...)
zp_add_test(models_test
  tests/core/models/backends_test.cc
  tests/core/models/chunker_test.cc
  tests/core/models/labels_test.cc
  tests/core/models/loader_settings_test.cc
  tests/core/models/model_exports_test.cc
  tests/core/models/model_provisioning_test.cc
  tests/core/models/model_text_test.cc
  tests/core/models/pipeline_rules_test.cc
  tests/core/models/predictions_test.cc
)
