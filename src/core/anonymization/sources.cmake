# Sources of the anonymization core, relative to the project root.
set(ZP_ANONYMIZATION_SOURCES
  src/core/anonymization/anonymizer_engine.cc
  src/core/anonymization/fake_ktp.cc
  src/core/anonymization/literal_index.cc
  src/core/anonymization/mapping.cc
  src/core/anonymization/operator_config.cc
  src/core/anonymization/operators.cc
  src/core/anonymization/replacement_variant.cc
  src/core/anonymization/text_anonymizer.cc
)
