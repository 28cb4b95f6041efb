// The recognizers an analyzer engine may call, each for its one language.
#ifndef ZP_CORE_ANALYSIS_RECOGNIZER_REGISTRY_H_
#define ZP_CORE_ANALYSIS_RECOGNIZER_REGISTRY_H_

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/entity_recognizer.h"

namespace zp::analysis {

class RecognizerRegistry {
 public:
  RecognizerRegistry() = default;
  RecognizerRegistry(const RecognizerRegistry&) = delete;
  RecognizerRegistry& operator=(const RecognizerRegistry&) = delete;

  // Appends `recognizer`; it serves its own supported language.
  void AddRecognizer(std::shared_ptr<EntityRecognizer> recognizer);
  // Removes every recognizer called `name`.
  void RemoveRecognizer(const std::string& name);

  // Returns the recognizers of `language`, in registration order, that
  // support at least one of `entities` (all of them when unset).
  std::vector<std::shared_ptr<EntityRecognizer>> GetRecognizers(
      const std::string& language, const std::optional<std::vector<std::string>>& entities) const;

  // The same recognizers as plain pointers, valid while the registry is not
  // changed: no reference count is touched, so analyses running at once write
  // nothing they share.
  std::vector<EntityRecognizer*> RecognizersFor(
      const std::string& language, const std::optional<std::vector<std::string>>& entities) const;

  // Returns every entity type the recognizers of any of `languages` support,
  // each once, in the order of the languages and then of registration.
  std::vector<std::string> GetSupportedEntities(std::span<const std::string> languages) const;

  const std::vector<std::shared_ptr<EntityRecognizer>>& recognizers() const { return recognizers_; }
  const std::vector<std::string>& supported_languages() const { return supported_languages_; }
  void set_supported_languages(std::vector<std::string> v) { supported_languages_ = std::move(v); }

 private:
  std::vector<std::shared_ptr<EntityRecognizer>> recognizers_;
  std::vector<std::string> supported_languages_ = {"en"};
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_RECOGNIZER_REGISTRY_H_
