// One analysis: the language pipeline, every recognizer of the language, the
// context enhancer, the score threshold and the allow list.
#ifndef ZP_CORE_ANALYSIS_ANALYZER_ENGINE_H_
#define ZP_CORE_ANALYSIS_ANALYZER_ENGINE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/context_aware_enhancer.h"
#include "analysis/nlp_engine.h"
#include "analysis/recognizer_registry.h"
#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "regex/python_flags.h"

namespace zp::analysis {

inline constexpr std::string_view kUnsupportedLanguage =
    "No matching recognizers were found to serve the request.";
inline constexpr std::string_view kUnknownAllowListMatch =
    "allow_list_match must be 'exact' or 'regex'";

struct AnalyzeRequest {
  std::string language;
  std::optional<std::vector<std::string>> entities;
  std::optional<double> score_threshold;
  std::optional<std::vector<std::string>> allow_list;
  std::string allow_list_match = "exact";
  uint32_t regex_flags = regex::kDefaultRecognizerFlags;
  std::vector<std::string> context;
};

// Removes, in place and keeping the order of the rest, every finding that lies
// within another finding of the same entity type whose score is at least its
// own. Of findings of one type on one span only the highest-scored (the first
// of equals) stays. Findings of different types never affect each other.
void RemoveDuplicates(std::vector<RecognizerResult>& results);

class AnalyzerEngine {
 public:
  AnalyzerEngine(std::shared_ptr<RecognizerRegistry> registry,
                 std::shared_ptr<const NlpEngine> nlp_engine,
                 std::vector<std::string> supported_languages,
                 std::shared_ptr<const ContextAwareEnhancer> enhancer,
                 double default_score_threshold = 0.0);

  // Returns the findings in `subject`. `artifacts`, when given, replaces the
  // pipeline's run. An empty `entities` list asks for every type, as an unset
  // one does. A finding whose metadata names no recognizer identifier gets the
  // identifier of the recognizer that made it. Throws std::invalid_argument for a language the
  // engine does not serve and for an unknown allow-list strategy.
  std::vector<RecognizerResult> Analyze(const Subject& subject, const AnalyzeRequest& request,
                                        const nlp::NlpArtifacts* artifacts = nullptr) const;

  // The pipeline step alone; the named entities only when `named_entities`.
  nlp::NlpArtifacts Process(const Subject& subject, const std::string& language,
                            bool named_entities) const;

  const std::shared_ptr<RecognizerRegistry>& registry() const { return registry_; }
  const std::shared_ptr<const NlpEngine>& nlp_engine() const { return nlp_engine_; }
  const std::shared_ptr<const ContextAwareEnhancer>& enhancer() const { return enhancer_; }
  const std::vector<std::string>& supported_languages() const { return supported_languages_; }
  double default_score_threshold() const { return default_score_threshold_; }

 private:
  std::shared_ptr<RecognizerRegistry> registry_;
  std::shared_ptr<const NlpEngine> nlp_engine_;
  std::vector<std::string> supported_languages_;
  std::shared_ptr<const ContextAwareEnhancer> enhancer_;
  double default_score_threshold_;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_ANALYZER_ENGINE_H_
