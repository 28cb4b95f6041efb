# Tests of the anonymization core: zp_add_test(name sources...)
zp_add_test(anonymization_test
  tests/core/anonymization/anonymizer_engine_test.cc
  tests/core/anonymization/fake_ktp_test.cc
  tests/core/anonymization/mapping_test.cc
  tests/core/anonymization/literal_index_test.cc
  tests/core/anonymization/operator_config_test.cc
  tests/core/anonymization/replacement_variant_test.cc
  tests/core/anonymization/text_anonymizer_test.cc
)
