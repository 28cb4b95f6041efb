/*
 * Assembles the system's analyzer. Its registry holds the predefined recognizers, then the
 * thirteen system recognizers for each of "en" and "id", then an "id" e-mail and an "id" phone
 * recognizer. An AnalyzerEngine runs over that registry with a lemma-based context enhancer.
 * TextAnalyzer calls the engine and then applies the length filter to what it returns. The slot
 * table is computed at compile time, and Build maps each slot's class name to its factory, falling
 * back to the family definitions.
 */
#include "recognizers/text_analyzer.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "analysis/length_filter.h"
#include "analysis/predefined/email_recognizer.h"
#include "analysis/predefined/phone_recognizer.h"
#include "analysis/predefined/predefined_recognizers.h"
#include "analysis/text_analyzer_defaults.h"
#include "recognizers/credit_card.h"
#include "recognizers/family.h"
#include "recognizers/project_name.h"

namespace zp::recognizers {
namespace {

constexpr std::array<std::string_view, 2> kLanguages = {"en", "id"};

constexpr std::string_view kEmail = "EmailRecognizer";
constexpr std::string_view kPhone = "PhoneRecognizer";
constexpr std::string_view kProjectName = "ProjectNameRecognizer";
constexpr std::string_view kCreditCard = "CreditCardRecognizer";

// The system recognizers, in the order the analyzer adds them per language.
constexpr std::array<std::string_view, 13> kSystemRecognizers = {
    "BankAccountNumberRecognizer",
    "BPJSNumberRecognizer",
    "IndonesianPhoneNumberRecognizer",
    "OrvaneEmployeeIdRecognizer",
    "FacebookAccountRecognizer",
    "FamilyCardNumberRecognizer",
    "KTPRecognizer",
    "LinkedinAccountRecognizer",
    "MoneyRecognizer",
    "NPWPRecognizer",
    "OrganizationNameRecognizer",
    kProjectName,
    kCreditCard,
};

// Slots are language-major: the thirteen for "en", then for "id", then e-mail and phone for "id",
// 2 * 13 + 2 = 28 in all. The predefined set loaded before them already holds default-language
// e-mail and phone recognizers.
constexpr auto kSlots = [] {
  std::array<RecognizerSlot, kLanguages.size() * kSystemRecognizers.size() + 2> slots{};
  size_t i = 0;
  for (std::string_view language : kLanguages) {
    for (std::string_view name : kSystemRecognizers) slots[i++] = {name, language};
  }
  slots[i++] = {kEmail, "id"};
  slots[i++] = {kPhone, "id"};
  return slots;
}();

// The four special names are checked first. Any other name must be a family definition or
// FamilyDefinitionNamed throws, so a new entry in kSystemRecognizers needs either a branch here or
// a definition in family.cc.
std::unique_ptr<analysis::EntityRecognizer> Build(const RecognizerSlot& slot) {
  const std::string language(slot.language);
  if (slot.class_name == kProjectName) return MakeProjectNameRecognizer(language, {});
  if (slot.class_name == kCreditCard) return MakeCreditCardRecognizer(language);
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
  return MakeFamilyRecognizer(FamilyDefinitionNamed(slot.class_name), language);
}

}  // namespace

std::span<const std::string_view> TextAnalyzerLanguages() { return kLanguages; }

std::span<const std::string_view> SystemRecognizerNames() { return kSystemRecognizers; }

std::span<const RecognizerSlot> TextAnalyzerRecognizers() { return kSlots; }

std::shared_ptr<analysis::EntityRecognizer> MakeSlotRecognizer(const RecognizerSlot& slot) {
  // Load runs before the recognizer is marked loaded, so it is never flagged loaded without having
  // loaded.
  std::shared_ptr<analysis::EntityRecognizer> recognizer = Build(slot);
  recognizer->Load();
  recognizer->set_is_loaded(true);
  return recognizer;
}

std::shared_ptr<analysis::RecognizerRegistry> DefaultRegistry() {
  auto registry = std::make_shared<analysis::RecognizerRegistry>();
  // The predefined recognizers go in first and so come before every slot recognizer in the
  // registry.
  analysis::predefined::LoadPredefinedRecognizers(*registry);
  for (const RecognizerSlot& slot : kSlots) registry->AddRecognizer(MakeSlotRecognizer(slot));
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

TextAnalyzer::TextAnalyzer(std::shared_ptr<const analysis::AnalyzerEngine> engine)
    : engine_(std::move(engine)) {}

// The engine gets the default registry, the given NLP engine, the languages "en" and "id", and the
// text-analyzer enhancer.
TextAnalyzer TextAnalyzer::WithDefaults(std::shared_ptr<const analysis::NlpEngine> nlp_engine) {
  return TextAnalyzer(std::make_shared<analysis::AnalyzerEngine>(
      DefaultRegistry(), std::move(nlp_engine),
      std::vector<std::string>(kLanguages.begin(), kLanguages.end()), MakeTextAnalyzerEnhancer()));
}

analysis::AnalyzeRequest TextAnalyzer::DefaultRequest(std::string language) {
  analysis::AnalyzeRequest request;
  request.language = std::move(language);
  // Only the language and the threshold are set; every other field keeps its AnalyzeRequest
  // default.
  request.score_threshold = analysis::kTextAnalyzerScoreThreshold;
  return request;
}

std::vector<analysis::RecognizerResult> TextAnalyzer::Analyze(
    const analysis::Subject& subject, const analysis::AnalyzeRequest& request) const {
  std::vector<analysis::RecognizerResult> found = engine_->Analyze(subject, request);
  // The length filter sees only what the engine returned, after its own score threshold.
  analysis::ApplyLengthFilter(found);
  return found;
}

}  // namespace zp::recognizers
