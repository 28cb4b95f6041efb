/*
 * Assembles the system's default text analyzer and the pieces callers compose it from. Slots()
 * builds, once, the recognizer list: every row of the system recognizer table for "en", then for
 * "id", then the Indonesian e-mail and phone recognizers. DefaultRegistry() adds these after the
 * predefined recognizers. TextAnalyzer then runs the engine built over that registry, the NLP
 * engine and the lemma enhancer, and applies the length filter to what the engine finds.
 * AnalysisRunsInCore and CorePostSteps decide how much of a call stays in the core.
 */
#include "system_recognizers/text_analyzer.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "analysis/length_filter.h"
#include "analysis/text_analyzer_defaults.h"
#include "nlp/pipeline.h"
#include "predefined_recognizers/email_recognizer.h"
#include "predefined_recognizers/phone_recognizer.h"
#include "predefined_recognizers/predefined_recognizers.h"
#include "system_recognizers/table.h"

namespace zp::recognizers {
namespace {

// The order here fixes the slot order (all "en" rows before any "id" row), the model list order
// and the registry's supported languages.
constexpr std::array<std::string_view, 2> kLanguages = {"en", "id"};

// Build tries the system table first, so these names are reached only when the table has no row of
// that class.
constexpr std::string_view kEmail = "EmailRecognizer";
constexpr std::string_view kPhone = "PhoneRecognizer";

// The system recognizers for each language, then the engine's e-mail and
// phone recognizers for Indonesian.
std::vector<RecognizerSlot> BuildSlots() {
  std::vector<RecognizerSlot> slots;
  for (std::string_view language : kLanguages) {
    for (const auto& row : SystemRecognizers()) slots.push_back({row.class_name, language});
  }
  slots.push_back({kEmail, "id"});
  slots.push_back({kPhone, "id"});
  return slots;
}

// A function-local static, built on the first call and kept for the program's life, so the span
// that TextAnalyzerRecognizers returns stays valid.
const std::vector<RecognizerSlot>& Slots() {
  static const std::vector<RecognizerSlot> slots = BuildSlots();
  return slots;
}

// Copies the language into a std::string because both the system factory and the option structs
// take one.
std::unique_ptr<analysis::EntityRecognizer> Build(const RecognizerSlot& slot) {
  const std::string language(slot.language);
  if (const SystemRecognizer* row = FindSystemRecognizer(slot.class_name)) {
    return MakeSystemRecognizer(*row, language);
  }
  if (slot.class_name == kEmail) {
    analysis::predefined::EmailOptions options;
    options.supported_language = language;
    return std::make_unique<analysis::predefined::EmailRecognizer>(std::move(options));
  }
  if (slot.class_name == kPhone) {
    analysis::predefined::PhoneOptions options;
    options.supported_language = language;
    return std::make_unique<analysis::predefined::PhoneRecognizer>(std::move(options));
  }
  // Any other class, for example "FooRecognizer", reaches this throw, which MakeSlotRecognizer and
  // DefaultRegistry pass on to their callers.
  throw std::out_of_range("unknown recognizer: " + std::string(slot.class_name));
}

}  // namespace

std::span<const std::string_view> TextAnalyzerLanguages() { return kLanguages; }

std::vector<analysis::PipelineNlpEngine::Model> TextAnalyzerNlpModels() {
  std::vector<analysis::PipelineNlpEngine::Model> out;
  for (std::string_view language : kLanguages) {
    out.push_back({std::string(language), std::string(nlp::kDefaultModelName)});
  }
  return out;
}

std::span<const RecognizerSlot> TextAnalyzerRecognizers() { return Slots(); }

std::shared_ptr<analysis::EntityRecognizer> MakeSlotRecognizer(const RecognizerSlot& slot) {
  std::shared_ptr<analysis::EntityRecognizer> recognizer = Build(slot);
  // Loads the recognizer and marks it loaded before it is returned, so the registry receives only
  // loaded recognizers.
  recognizer->Load();
  recognizer->set_is_loaded(true);
  return recognizer;
}

std::shared_ptr<analysis::RecognizerRegistry> DefaultRegistry() {
  auto registry = std::make_shared<analysis::RecognizerRegistry>();
  analysis::predefined::LoadPredefinedRecognizers(*registry);
  // The registry order is predefined, then the "en" system rows, the "id" system rows, the "id"
  // e-mail recognizer and the "id" phone recognizer.
  for (const RecognizerSlot& slot : Slots()) registry->AddRecognizer(MakeSlotRecognizer(slot));
  registry->set_supported_languages({kLanguages.begin(), kLanguages.end()});
  return registry;
}

analysis::EnhancerSettings TextAnalyzerEnhancerSettings() {
  analysis::EnhancerSettings settings;
  settings.context_similarity_factor = analysis::kTextAnalyzerContextFactor;
  settings.min_score_with_context_similarity = analysis::kTextAnalyzerContextFloor;
  return settings;
}

std::shared_ptr<analysis::LemmaContextEnhancer> MakeTextAnalyzerEnhancer() {
  return std::make_shared<analysis::LemmaContextEnhancer>(TextAnalyzerEnhancerSettings(),
                                                          kTextAnalyzerMaxPhraseWords);
}

bool AnalysisRunsInCore(const AnalysisCall& call) {
  // Stays in the core only when all four flags are false; a single extra keyword sends the call
  // through Python.
  return !call.text_is_not_str && !call.extra_keywords && !call.analyze_overridden &&
         !call.engine_overridden;
}

size_t CorePostSteps(std::span<const PostStep> steps) {
  // Counts the leading run of length filters: {kLengthFilter, kLengthFilter, kOther,
  // kLengthFilter} gives 2, an empty span gives 0, and all length filters give the span's size.
  return static_cast<size_t>(std::find_if(steps.begin(), steps.end(),
                                          [](PostStep s) { return s != PostStep::kLengthFilter; }) -
                             steps.begin());
}

TextAnalyzer::TextAnalyzer(std::shared_ptr<const analysis::AnalyzerEngine> engine)
    : engine_(std::move(engine)) {}

TextAnalyzer TextAnalyzer::WithDefaults(std::shared_ptr<const analysis::NlpEngine> nlp_engine) {
  // Builds a fresh registry, with newly loaded recognizers, on each call.
  return TextAnalyzer(std::make_shared<analysis::AnalyzerEngine>(
      DefaultRegistry(), std::move(nlp_engine),
      std::vector<std::string>(kLanguages.begin(), kLanguages.end()), MakeTextAnalyzerEnhancer()));
}

analysis::AnalyzeRequest TextAnalyzer::DefaultRequest(std::string language) {
  analysis::AnalyzeRequest request;
  request.language = std::move(language);
  request.score_threshold = analysis::kTextAnalyzerScoreThreshold;
  return request;
}

std::vector<analysis::RecognizerResult> TextAnalyzer::Analyze(
    const analysis::Subject& subject, const analysis::AnalyzeRequest& request) const {
  std::vector<analysis::RecognizerResult> found = engine_->Analyze(subject, request);
  // Filters in place after the engine, so the request's score threshold is applied first.
  analysis::ApplyLengthFilter(found);
  return found;
}

}  // namespace zp::recognizers
