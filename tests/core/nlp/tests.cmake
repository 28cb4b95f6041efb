# Tests of the language pipeline: zp_add_test(name sources...)
zp_add_test(nlp_test
  tests/core/nlp/char_class_test.cc
  tests/core/nlp/interner_test.cc
  tests/core/nlp/lemmatizer_test.cc
  tests/core/nlp/lower_case_test.cc
  tests/core/nlp/pipeline_test.cc
  tests/core/nlp/stop_words_test.cc
  tests/core/nlp/tokenizer_test.cc
  tests/core/nlp/word_list_test.cc
)
