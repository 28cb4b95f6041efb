// The system's text analyzer: the analysis engine over the predefined
// recognizers and the system's own for English and Indonesian, the lemma
// context enhancer with the analyzer's factor and floor, and the length
// filter on what it finds. The Python TextAnalyzer, the fuzz target and the
// benchmark all compose it from here.
#ifndef ZP_CORE_SYSTEM_RECOGNIZERS_TEXT_ANALYZER_H_
#define ZP_CORE_SYSTEM_RECOGNIZERS_TEXT_ANALYZER_H_

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analyzer_engine.h"
#include "analysis/context_aware_enhancer.h"
#include "analysis/entity_recognizer.h"
#include "analysis/lemma_context_enhancer.h"
#include "analysis/nlp_engine.h"
#include "analysis/pipeline_nlp_engine.h"
#include "analysis/recognizer_registry.h"
#include "analysis/recognizer_result.h"
#include "analysis/subject.h"

namespace zp::recognizers {

// The languages the text analyzer serves, in the order its registry lists them.
std::span<const std::string_view> TextAnalyzerLanguages();

// The models of the text analyzer's default NLP configuration: the default
// model for each of TextAnalyzerLanguages(), in that order.
std::vector<analysis::PipelineNlpEngine::Model> TextAnalyzerNlpModels();

// One recognizer the text analyzer adds to the predefined ones: its class
// (also its name) and its language.
struct RecognizerSlot {
  std::string_view class_name;
  std::string_view language;
};

// The recognizers the text analyzer adds after the predefined ones, in the
// order it adds them: the thirteen system recognizers for each language, then
// the engine's e-mail and phone recognizers for Indonesian.
std::span<const RecognizerSlot> TextAnalyzerRecognizers();

// Returns the loaded core recognizer of `slot`, built as the analyzer builds
// it; throws std::out_of_range for a class that is not one of the slots'.
std::shared_ptr<analysis::EntityRecognizer> MakeSlotRecognizer(const RecognizerSlot& slot);

// Returns the text analyzer's registry: the predefined recognizers, then
// those of TextAnalyzerRecognizers(), serving TextAnalyzerLanguages().
std::shared_ptr<analysis::RecognizerRegistry> DefaultRegistry();

// The settings of the text analyzer's context enhancer: the analyzer's
// factor and floor, the enhancer's defaults otherwise.
analysis::EnhancerSettings TextAnalyzerEnhancerSettings();

// The longest phrase, in words, the enhancer compares with context words.
inline constexpr int kTextAnalyzerMaxPhraseWords = 3;

// Returns the text analyzer's context enhancer.
std::shared_ptr<analysis::LemmaContextEnhancer> MakeTextAnalyzerEnhancer();

// The facts about one call of the text analyzer's `analyze` that decide
// whether the engine's analysis runs in the core. Each flag is true when a
// caller's object or argument must see the call.
struct AnalysisCall {
  bool text_is_not_str = false;     // the engine reports such a text itself
  bool extra_keywords = false;      // keywords beyond the named ones go to the engine
  bool analyze_overridden = false;  // the analyzer's `analyze` is a Python override
  bool engine_overridden = false;   // the engine is another, or overrides its `analyze`
};

// Returns whether the engine's analysis of `call` runs in the core rather
// than through the Python objects involved.
bool AnalysisRunsInCore(const AnalysisCall& call);

// One step of the analyzer's post-processing: the system's length filter or
// a function of the caller's.
enum class PostStep { kLengthFilter, kOther };

// Returns how many of `steps`, from the first, run in the core on the
// engine's findings: the length filters before the first step of another
// kind. That step and all after it get the findings as Python objects.
size_t CorePostSteps(std::span<const PostStep> steps);

// The analysis of one text as the text analyzer does it: the engine's
// findings, then the length filter. Safe to call from several threads.
class TextAnalyzer {
 public:
  // An analyzer over `engine`, which must not be null.
  explicit TextAnalyzer(std::shared_ptr<const analysis::AnalyzerEngine> engine);

  // Returns the analyzer with DefaultRegistry(), `nlp_engine`, the
  // analyzer's enhancer and both languages.
  static TextAnalyzer WithDefaults(std::shared_ptr<const analysis::NlpEngine> nlp_engine);

  // Returns the request of an analysis in `language` with the analyzer's
  // default score threshold and nothing else set.
  static analysis::AnalyzeRequest DefaultRequest(std::string language);

  // Returns the findings of `subject` that pass the length filter. Throws
  // what AnalyzerEngine::Analyze throws.
  std::vector<analysis::RecognizerResult> Analyze(const analysis::Subject& subject,
                                                  const analysis::AnalyzeRequest& request) const;

  const analysis::AnalyzerEngine& engine() const { return *engine_; }

 private:
  std::shared_ptr<const analysis::AnalyzerEngine> engine_;
};

}  // namespace zp::recognizers

#endif  // ZP_CORE_SYSTEM_RECOGNIZERS_TEXT_ANALYZER_H_
