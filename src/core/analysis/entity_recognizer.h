// The base of every recognizer: what it finds, for which language, and the
// analysis that turns a text into findings.
#ifndef ZP_CORE_ANALYSIS_ENTITY_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_ENTITY_RECOGNIZER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/recognizer_result.h"
#include "analysis/subject.h"
#include "nlp/context_words.h"
#include "nlp/nlp_artifacts.h"

namespace zp::analysis {

class PatternScan;

// Per-call settings of one analysis.
struct AnalyzeOptions {
  // Python `re` flags for pattern recognizers; unset means their own default.
  std::optional<uint32_t> regex_flags;
  // The one pass of the engine over the text for every pattern, when it made
  // one; pattern recognizers skip the patterns it proves absent.
  const PatternScan* pattern_scan = nullptr;
};

class EntityRecognizer {
 public:
  inline static const std::string kDefaultVersion = "0.0.1";
  inline static const std::string kDefaultLanguage = "en";

  EntityRecognizer(std::vector<std::string> supported_entities, std::string name,
                   std::string supported_language, std::string version,
                   std::vector<std::string> context);
  virtual ~EntityRecognizer() = default;

  EntityRecognizer(const EntityRecognizer&) = delete;
  EntityRecognizer& operator=(const EntityRecognizer&) = delete;

  // Loads whatever the recognizer needs (models, tables). Called once, right
  // after construction.
  virtual void Load() {}

  // Returns the findings in `subject`. `entities` names the requested types;
  // recognizers may ignore it, the engine filters.
  virtual std::vector<RecognizerResult> Analyze(const Subject& subject,
                                                const std::vector<std::string>& entities,
                                                const nlp::NlpArtifacts* nlp_artifacts,
                                                const AnalyzeOptions& options) = 0;

  // Returns `raw_results` after recognizer-specific context handling; the
  // default changes nothing.
  virtual std::vector<RecognizerResult> EnhanceUsingContext(
      const Subject& subject, std::vector<RecognizerResult> raw_results,
      const std::vector<RecognizerResult>& other_raw_results,
      const nlp::NlpArtifacts* nlp_artifacts, const std::vector<std::string>& context);

  const std::vector<std::string>& supported_entities() const { return supported_entities_; }
  void set_supported_entities(std::vector<std::string> v) { supported_entities_ = std::move(v); }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& supported_language() const { return supported_language_; }
  void set_supported_language(std::string v) { supported_language_ = std::move(v); }
  const std::string& version() const { return version_; }
  void set_version(std::string v) { version_ = std::move(v); }
  const std::vector<std::string>& context() const { return context_; }
  void set_context(std::vector<std::string> v) {
    context_ = std::move(v);
    prepared_context_ = nlp::PrepareContext(context_);
  }
  // The context words as the context enhancer compares them.
  const nlp::PreparedContext& prepared_context() const { return prepared_context_; }
  bool is_loaded() const { return is_loaded_; }
  void set_is_loaded(bool v) { is_loaded_ = v; }

  // A process-unique identifier: the name and a serial number.
  std::string id() const { return name_ + "_" + std::to_string(serial_); }

 private:
  std::vector<std::string> supported_entities_;
  std::string name_;
  std::string supported_language_;
  std::string version_;
  std::vector<std::string> context_;
  nlp::PreparedContext prepared_context_;
  bool is_loaded_ = false;
  uint64_t serial_;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_ENTITY_RECOGNIZER_H_
