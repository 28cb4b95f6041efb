# Sources of the language pipeline, relative to the project root.
set(ZP_NLP_SOURCES
  src/core/nlp/char_class.cc
  src/core/nlp/interner.cc
  src/core/nlp/lemmatizer.cc
  src/core/nlp/lexicon.cc
  src/core/nlp/lower_case.cc
  src/core/nlp/pipeline.cc
  src/core/nlp/stop_words.cc
  src/core/nlp/tokenizer.cc
  src/core/nlp/word_list.cc
)
