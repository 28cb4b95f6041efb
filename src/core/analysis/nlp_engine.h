// The language pipeline as the analyzer engine sees it.
#ifndef ZP_CORE_ANALYSIS_NLP_ENGINE_H_
#define ZP_CORE_ANALYSIS_NLP_ENGINE_H_

#include <string>
#include <string_view>

#include "nlp/nlp_artifacts.h"

namespace zp::analysis {

class NlpEngine {
 public:
  virtual ~NlpEngine() = default;
  // Returns the artifacts of `text` in `language`, with the named entities
  // when `named_entities` is set and the language has an entity model. Must be
  // thread-safe.
  virtual nlp::NlpArtifacts Process(std::u32string_view text, const std::string& language,
                                    bool named_entities) const = 0;
  // Returns whether the engine serves `language`.
  virtual bool ServesLanguage(const std::string& language) const = 0;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_NLP_ENGINE_H_
