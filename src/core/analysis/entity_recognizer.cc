/*
 * Builds the recognizer base: fields are moved in, context words are prepared once, and each
 * instance takes a serial from a process-wide counter for id(); the default context enhancement
 * returns findings unchanged.
 */
#include "analysis/entity_recognizer.h"

#include <atomic>

namespace zp::analysis {
namespace {
// Relaxed order suffices because only distinct values matter.
std::atomic<uint64_t> next_serial{1};
}

EntityRecognizer::EntityRecognizer(std::vector<std::string> supported_entities, std::string name,
                                   std::string supported_language, std::string version,
                                   std::vector<std::string> context)
    : supported_entities_(std::move(supported_entities)),
      name_(std::move(name)),
      supported_language_(std::move(supported_language)),
      version_(std::move(version)),
      context_(std::move(context)),
      prepared_context_(nlp::PrepareContext(context_)),
      serial_(next_serial.fetch_add(1, std::memory_order_relaxed)) {}

std::vector<RecognizerResult> EntityRecognizer::EnhanceUsingContext(
    const Subject&, std::vector<RecognizerResult> raw_results, const std::vector<RecognizerResult>&,
    const nlp::NlpArtifacts*, const std::vector<std::string>&) {
  return raw_results;
}

}  // namespace zp::analysis
