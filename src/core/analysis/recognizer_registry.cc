/*
 * Keeps recognizers in registration order and answers which of them serve a language and,
 * optionally, a set of entity types. Serves is the one filter used by both GetRecognizers and
 * RecognizersFor, which differ only in returning shared or plain pointers.
 */
#include "analysis/recognizer_registry.h"

#include <algorithm>

namespace zp::analysis {

void RecognizerRegistry::AddRecognizer(std::shared_ptr<EntityRecognizer> recognizer) {
  recognizers_.push_back(std::move(recognizer));
}

void RecognizerRegistry::RemoveRecognizer(const std::string& name) {
  // Compares name() on every entry, so all duplicates of a name are removed; a name with no match
  // leaves the list unchanged.
  std::erase_if(recognizers_, [&](const auto& r) { return r->name() == name; });
}

namespace {

bool Serves(const EntityRecognizer& r, const std::string& language,
            const std::optional<std::vector<std::string>>& entities) {
  // The language must match exactly. An unset entity list accepts every recognizer of that
  // language, while an empty list rejects all of them, since any_of finds nothing in it.
  if (r.supported_language() != language) return false;
  if (!entities) return true;
  const auto& supported = r.supported_entities();
  return std::any_of(supported.begin(), supported.end(), [&](const auto& e) {
    return std::find(entities->begin(), entities->end(), e) != entities->end();
  });
}

}  // namespace

std::vector<std::shared_ptr<EntityRecognizer>> RecognizerRegistry::GetRecognizers(
    const std::string& language, const std::optional<std::vector<std::string>>& entities) const {
  std::vector<std::shared_ptr<EntityRecognizer>> out;
  for (const auto& r : recognizers_) {
    if (Serves(*r, language, entities)) out.push_back(r);
  }
  return out;
}

std::vector<EntityRecognizer*> RecognizerRegistry::RecognizersFor(
    const std::string& language, const std::optional<std::vector<std::string>>& entities) const {
  std::vector<EntityRecognizer*> out;
  for (const auto& r : recognizers_) {
    if (Serves(*r, language, entities)) out.push_back(r.get());
  }
  return out;
}

std::vector<std::string> RecognizerRegistry::GetSupportedEntities(
    std::span<const std::string> languages) const {
  std::vector<std::string> out;
  for (const auto& language : languages) {
    for (const auto& r : recognizers_) {
      if (r->supported_language() != language) continue;
      for (const auto& e : r->supported_entities()) {
        // The linear find keeps each entity once, in first-seen order: with languages en, es and
        // recognizers giving US_SSN for en and US_SSN, PERSON for es, the result is US_SSN,
        // PERSON.
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
      }
    }
  }
  return out;
}

}  // namespace zp::analysis
