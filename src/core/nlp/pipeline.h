// The language pipeline: tokenizer, lemmatizer, stop words and keywords in one
// pass over a text, giving the NLP artifacts that recognizers and the context
// enhancer read. It stands in for the English small model and is known by that
// model's name, "en_core_web_sm"; the same pipeline serves English and
// Indonesian text. Named entities come from an entity model beside it
// (nlp/named_entities.h).
//
// Pipelines are immutable: one instance may process texts from many threads at
// once.
#ifndef ZP_CORE_NLP_PIPELINE_H_
#define ZP_CORE_NLP_PIPELINE_H_

#include <string>
#include <string_view>

#include "nlp/nlp_artifacts.h"

namespace zp::nlp {

// The name of the one built-in pipeline.
inline constexpr std::string_view kDefaultModelName = "en_core_web_sm";
// Start of the message of the error for an unknown model name; the name
// follows in quotes.
inline constexpr std::string_view kUnknownModelMessage = "no built-in language pipeline named ";

class Pipeline {
 public:
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Returns whether `model_name` names a built-in pipeline.
  static bool IsBuiltin(std::string_view model_name);

  // Returns the built-in pipeline called `model_name`, which lives as long as
  // the process. Throws std::invalid_argument when there is none.
  static const Pipeline& Builtin(std::string_view model_name);

  // Returns the model name this pipeline is known by.
  const std::string& model_name() const { return model_name_; }

  // Returns the artifacts of `text`: every token with its code-point offset,
  // length, lemma and flags, the tokens' offsets and lemmas in order, and the
  // keywords (lower-cased lemmas of the tokens that are not stop words,
  // punctuation or white space) in text order and as a set. `language` is
  // recorded in the artifacts; it does not change the processing.
  nlp::NlpArtifacts Process(std::u32string_view text, std::string language) const;

 private:
  explicit Pipeline(std::string model_name) : model_name_(std::move(model_name)) {}

  std::string model_name_;
};

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_PIPELINE_H_
