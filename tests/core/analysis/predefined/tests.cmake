# Tests of the predefined recognizers: zp_add_test(name sources...)
zp_add_test(predefined_web_test
  tests/core/analysis/predefined/crypto_recognizer_test.cc
  tests/core/analysis/predefined/email_recognizer_test.cc
  tests/core/analysis/predefined/ip_recognizer_test.cc
  tests/core/analysis/predefined/url_recognizer_test.cc
)
zp_add_test(predefined_phone_test tests/core/analysis/predefined/phone_recognizer_test.cc
  tests/core/analysis/predefined/phone_recognizer_parity_test.cc)
zp_add_test(predefined_numbers_test
  tests/core/analysis/predefined/date_recognizer_test.cc
  tests/core/analysis/predefined/iban_recognizer_test.cc
  tests/core/analysis/predefined/national_recognizers_test.cc
  tests/core/analysis/predefined/us_recognizers_test.cc
)
zp_add_test(predefined_set_test tests/core/analysis/predefined/predefined_recognizers_test.cc)
zp_add_test(predefined_entity_test tests/core/analysis/predefined/entity_rules_test.cc)
