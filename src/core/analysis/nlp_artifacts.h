// What the language pipeline learnt about a text (tokens, lemmas, keywords),
// handed to every recognizer of an analysis.
#ifndef ZP_CORE_ANALYSIS_NLP_ARTIFACTS_H_
#define ZP_CORE_ANALYSIS_NLP_ARTIFACTS_H_

namespace zp::analysis {

struct NlpArtifacts;

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_NLP_ARTIFACTS_H_
