/*
 * Holds the recognizer's default configuration and start attributes as static arrays returned as
 * spans, and makes the loader's pure decisions. ValueOf and FallbackOf turn entries into
 * SettingData, and SourceOf decides whether a setting's value comes from the arguments, the
 * configuration or the fall-back. IdScoreKey picks where the ID score factor comes from.
 * ModelInputLimit feeds PlanChunkLimit through EffectiveChunkSize, which lowers a configured chunk
 * size to the model's limit or raises it above the special tokens.
 */
#include "models/loader_settings.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zp::models {

const LoaderSetting& BackendSetting(std::string_view key) {
  // A linear scan of the seven back-end settings, and an unknown key throws rather than getting a
  // default.
  for (const LoaderSetting& s : kBackendSettings) {
    if (s.key == key) return s;
  }
  throw std::out_of_range("no back-end setting " + std::string(key));
}

std::span<const ConfigEntry> RecognizerConfiguration() {
  using Kind = ConfigEntry::Kind;
  static constexpr std::string_view kSupported[] = {
      "LOCATION", "PERSON",     "ORGANIZATION", "AGE", "PHONE_NUMBER", "EMAIL", "DATE_TIME",
      "ZIP",      "PROFESSION", "USERNAME",     "ID"};
  static constexpr std::string_view kIgnored[] = {"CRD", "LAW", "O", "PRD", "ORD", "EVT"};
  static constexpr std::string_view kMapping[] = {"PER", "PERSON",   "LOC", "LOCATION",
                                                  "GPE", "LOCATION", "ORG", "ORGANIZATION"};
  // Fields are filled by position (key, kind, texts, text, integer, real, flag), so a flag entry
  // must spell out integer 0 and real 0.0 to reach its flag.
  static constexpr ConfigEntry kEntries[] = {
      {"PRESIDIO_SUPPORTED_ENTITIES", Kind::kTexts, kSupported},
      {"DEFAULT_MODEL_PATH", Kind::kText, {}, "cahya/bert-base-indonesian-NER"},
      {"LABELS_TO_IGNORE", Kind::kTexts, kIgnored},
      {"DEFAULT_EXPLANATION",
       Kind::kText,
       {},
       "Identified as {} by the cahya/bert-base-indonesian-NER NER model"},
      {"SUB_WORD_AGGREGATION", Kind::kText, {}, kDefaultAggregation},
      {"MODEL_TO_PRESIDIO_MAPPING", Kind::kMapping, kMapping},
      {"CHUNK_SIZE", Kind::kInteger, {}, {}, 8192},
      {"ENABLE_CHUNK_BATCHING", Kind::kFlag, {}, {}, 0, 0.0, kDefaultChunkBatching},
      {"CHUNK_BATCH_SIZE", Kind::kInteger, {}, {}, kDefaultChunkBatchSize},
      {"ID_SCORE_MULTIPLIER", Kind::kReal, {}, {}, 0, 0.4},
      {"ID_ENTITY_NAME", Kind::kText, {}, kIdEntityName},
      {"USE_OPTIMUM", Kind::kFlag, {}, {}, 0, 0.0, true},
  };
  return kEntries;
}

SettingData ValueOf(const ConfigEntry& entry) {
  using Kind = ConfigEntry::Kind;
  switch (entry.kind) {
    case Kind::kTexts:
      return std::vector<std::string_view>(entry.texts.begin(), entry.texts.end());
    case Kind::kMapping: {
      TextPairs pairs;
      // Keys and values alternate, and an odd trailing text is dropped; the eight texts of
      // kMapping give four pairs.
      for (size_t i = 0; i + 1 < entry.texts.size(); i += 2) {
        pairs.emplace_back(entry.texts[i], entry.texts[i + 1]);
      }
      return pairs;
    }
    case Kind::kText:
      return entry.text;
    case Kind::kInteger:
      return entry.integer;
    case Kind::kReal:
      return entry.real;
    case Kind::kFlag:
      // A flag falls out of the switch to the return below it.
      break;
  }
  return entry.flag;
}

std::span<const StartValue> RecognizerStartValues() {
  static const StartValue kValues[] = {
      {"is_loaded", false},
      {"aggregation_mechanism", std::monostate{}},
      {"ignore_labels", std::monostate{}},
      {"model_to_presidio_mapping", std::monostate{}},
      {"entity_mapping", std::monostate{}},
      {"default_explanation", std::monostate{}},
      {"chunk_length", std::monostate{}},
      {"enable_chunk_batching", kDefaultChunkBatching},
      {"chunk_batch_size", kDefaultChunkBatchSize},
      {"id_entity_name", std::monostate{}},
      {"id_score_reduction", std::monostate{}},
      {"model", std::monostate{}},
      {"tokenizer", std::monostate{}},
      {"text_chunker", std::monostate{}},
      {"optimum_manager", std::monostate{}},
  };
  return kValues;
}

SettingData FallbackOf(const LoaderSetting& setting) {
  // kNone falls through to the empty value, which stands for None.
  switch (setting.fallback) {
    case SettingFallback::kNone:
      break;
    case SettingFallback::kEmptyMapping:
      return TextPairs{};
    case SettingFallback::kOutsideOnly:
      return std::vector<std::string_view>{kOutsideLabel};
    case SettingFallback::kText:
      return setting.text;
    case SettingFallback::kInteger:
      return setting.integer;
  }
  return std::monostate{};
}

SettingSource SourceOf(const LoaderSetting& setting, bool in_arguments, bool in_configuration) {
  // The arguments always win. kAlways reads the configuration even when it lacks the key.
  if (in_arguments) return SettingSource::kArgument;
  switch (setting.configuration) {
    case ConfigurationUse::kAlways:
      return SettingSource::kConfiguration;
    case ConfigurationUse::kIfPresent:
      if (in_configuration) return SettingSource::kConfiguration;
      break;
    case ConfigurationUse::kNever:
      break;
  }
  return SettingSource::kFallback;
}

std::optional<std::string_view> IdScoreKey(bool has_reduction, bool has_multiplier) {
  // An explicit reduction takes precedence over the multiplier.
  if (has_reduction) return kIdScoreReductionKey;
  if (has_multiplier) return kIdScoreMultiplierKey;
  return std::nullopt;
}

std::optional<int64_t> ModelInputLimit(std::optional<int64_t> position_count,
                                       std::optional<int64_t> declared_length) {
  std::optional<int64_t> limit;
  // Each value is vetted on its own and the smaller valid one wins: a position count of 514 and a
  // declared length of 512 give 512, and a declared 2,000,000 is ignored, which leaves 514.
  for (const auto& value : {position_count, declared_length}) {
    if (!value || *value <= 0 || *value > kMaxDeclaredLength) continue;
    limit = limit ? std::min(*limit, *value) : *value;
  }
  return limit;
}

std::optional<int64_t> EffectiveChunkSize(std::optional<int64_t> chunk_size,
                                          std::optional<int64_t> model_limit) {
  // Without a model limit, or with no explicit size, the size is returned as it is; otherwise a
  // size of 8192 against a limit of 512 gives 512.
  if (!model_limit) return chunk_size;
  if (!chunk_size || *chunk_size == 0) return chunk_size;
  return std::min(*chunk_size, *model_limit);
}

ChunkLimitPlan PlanChunkLimit(std::optional<int64_t> chunk_size, bool size_is_set,
                              std::optional<int64_t> model_limit, int64_t special_tokens) {
  if (chunk_size && *chunk_size != 0) {
    const int64_t lowered = *EffectiveChunkSize(chunk_size, model_limit);
    // With 2 special tokens the smallest useful size is 3. A configured size of 2 becomes 3 and is
    // marked raised, and 8192 against a limit of 512 becomes 512.
    const int64_t smallest = special_tokens + 1;
    if (lowered < smallest) return {smallest, std::nullopt, true};
    // An unchanged size needs no action, so the plan is empty.
    if (lowered == *chunk_size) return {};
    return {lowered, std::nullopt};
  }
  // Without a non-zero size, the model's limit goes to the tokenizer only when the size is unset
  // and the limit is known.
  if (size_is_set || !model_limit) return {};
  return {std::nullopt, *model_limit};
}

std::string_view ChunkLimitMessage(const ChunkLimitPlan& plan) {
  // Only `raised` picks the wording, and both messages take the configured size first and then the
  // size in force.
  return plan.raised ? "Chunk size %s leaves no room beside the model's special tokens, using %s"
                     : "Chunk size %s exceeds the model's input limit, using %s";
}

}  // namespace zp::models
