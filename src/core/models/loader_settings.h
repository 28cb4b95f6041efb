// What loading a token-classification model takes from its settings beyond
// plain look-ups: the back-end settings with their fall-backs, where the ID
// score multiplier comes from, and the chunk limit a model can really take.
#ifndef ZP_CORE_MODELS_LOADER_SETTINGS_H_
#define ZP_CORE_MODELS_LOADER_SETTINGS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zp::models {

// Defaults that the recognizer's configuration and its loader share: the label
// of tokens outside every entity (ignored when no list is given), the sub-word
// aggregation, the entity type whose scores are reduced, and chunk batching.
inline constexpr std::string_view kOutsideLabel = "O";
inline constexpr std::string_view kDefaultAggregation = "simple";
inline constexpr std::string_view kIdEntityName = "ID";
inline constexpr bool kDefaultChunkBatching = true;
inline constexpr int64_t kDefaultChunkBatchSize = 8;

// One entry of the recognizer's default configuration.
struct ConfigEntry {
  enum class Kind { kTexts, kMapping, kText, kInteger, kReal, kFlag };
  std::string_view key;
  Kind kind = Kind::kText;
  // kTexts: the list; kMapping: keys and values in turn.
  std::span<const std::string_view> texts = {};
  std::string_view text = {};
  int64_t integer = 0;
  double real = 0.0;
  bool flag = false;
};

// Returns the recognizer's default configuration, in its order.
std::span<const ConfigEntry> RecognizerConfiguration();

// A mapping's entries in their order.
using TextPairs = std::vector<std::pair<std::string_view, std::string_view>>;

// A setting's value as plain data: nothing (None), a flag, an integer, a real,
// a text, a list of texts or a mapping.
using SettingData = std::variant<std::monostate, bool, int64_t, double, std::string_view,
                                 std::vector<std::string_view>, TextPairs>;

// Returns the value of the configuration entry `entry`.
SettingData ValueOf(const ConfigEntry& entry);

// An attribute of a new recognizer and the value it starts with.
struct StartValue {
  std::string_view attribute;
  SettingData value;
};

// Returns the attributes a recognizer is given at construction, after its
// model path and pipeline and before its locks, in order: nothing is loaded
// and every setting waits for the loader, but chunk batching has its default.
std::span<const StartValue> RecognizerStartValues();

// What a loader setting takes when the loader's arguments do not hold it.
enum class SettingFallback {
  kNone,          // None
  kEmptyMapping,  // a new, empty dict
  kOutsideOnly,   // a new list of the outside label alone
  kText,          // `text`
  kInteger,       // `integer`
};

// Whether the recognizer's configuration is read when the arguments lack the
// setting: never, when it holds the key (else the fall-back), or always (a
// configuration without the key raises the mapping's KeyError).
enum class ConfigurationUse { kNever, kIfPresent, kAlways };

// One setting of the loader: its key in the arguments and the configuration,
// the recognizer attribute it is kept in (empty for a back-end setting, which
// goes to the back-end manager instead) and where its value comes from.
struct LoaderSetting {
  std::string_view key;
  std::string_view attribute;
  ConfigurationUse configuration = ConfigurationUse::kNever;
  SettingFallback fallback = SettingFallback::kNone;
  std::string_view text = {};
  int64_t integer = 0;
};

// The recognizer's own settings, in the order the loader sets them. The ID
// score factor is not among them: IdScoreKey decides it.
inline constexpr std::array<LoaderSetting, 9> kRecognizerSettings = {{
    {"DATASET_TO_PRESIDIO_MAPPING", "entity_mapping", ConfigurationUse::kNever,
     SettingFallback::kEmptyMapping},
    {"MODEL_TO_PRESIDIO_MAPPING", "model_to_presidio_mapping", ConfigurationUse::kNever,
     SettingFallback::kEmptyMapping},
    {"LABELS_TO_IGNORE", "ignore_labels", ConfigurationUse::kNever, SettingFallback::kOutsideOnly},
    {"SUB_WORD_AGGREGATION", "aggregation_mechanism", ConfigurationUse::kNever,
     SettingFallback::kText, kDefaultAggregation},
    {"DEFAULT_EXPLANATION", "default_explanation"},
    {"CHUNK_SIZE", "chunk_length", ConfigurationUse::kAlways},
    {"ENABLE_CHUNK_BATCHING", "enable_chunk_batching", ConfigurationUse::kAlways},
    {"CHUNK_BATCH_SIZE", "chunk_batch_size", ConfigurationUse::kAlways},
    {"ID_ENTITY_NAME", "id_entity_name", ConfigurationUse::kNever, SettingFallback::kText,
     kIdEntityName},
}};

// The back-end settings, in the order the back-end manager receives them.
inline constexpr std::array<LoaderSetting, 7> kBackendSettings = {{
    {"OPTIMUM_BACKEND", "", ConfigurationUse::kIfPresent, SettingFallback::kText, "auto"},
    {"OPTIMUM_DEVICE", "", ConfigurationUse::kIfPresent, SettingFallback::kText, "auto"},
    {"ONNX_INTRA_OP_THREADS", "", ConfigurationUse::kIfPresent, SettingFallback::kInteger},
    {"ONNX_INTER_OP_THREADS", "", ConfigurationUse::kIfPresent, SettingFallback::kInteger},
    {"OPENVINO_PERFORMANCE_HINT", "", ConfigurationUse::kIfPresent, SettingFallback::kText,
     "THROUGHPUT"},
    {"OPENVINO_NUM_STREAMS", "", ConfigurationUse::kIfPresent, SettingFallback::kText, "AUTO"},
    {"OPENVINO_INFERENCE_NUM_THREADS", "", ConfigurationUse::kIfPresent, SettingFallback::kInteger},
}};

// Returns the value `setting` takes when neither the arguments nor the
// configuration give one.
SettingData FallbackOf(const LoaderSetting& setting);

// Returns the back-end setting named `key`. Throws std::out_of_range for a
// key that is none of kBackendSettings.
const LoaderSetting& BackendSetting(std::string_view key);

enum class SettingSource { kArgument, kConfiguration, kFallback };

// Returns where `setting` takes its value from: the arguments win, then the
// configuration as the setting uses it, then the fall-back.
SettingSource SourceOf(const LoaderSetting& setting, bool in_arguments, bool in_configuration);

// The message of a chunk batch size that is not positive, with which no
// batch would ever advance.
inline constexpr std::string_view kBatchSizeNotPositive = "CHUNK_BATCH_SIZE must be greater than 0";

inline constexpr std::string_view kIdScoreReductionKey = "ID_SCORE_REDUCTION";
inline constexpr std::string_view kIdScoreMultiplierKey = "ID_SCORE_MULTIPLIER";
inline constexpr double kDefaultIdScoreReduction = 0.5;

// Returns the key of the loader's arguments that gives the ID score factor,
// or nothing for kDefaultIdScoreReduction. An explicit reduction wins; the
// configuration's multiplier comes next, so that passing the configuration
// whole applies its value.
std::optional<std::string_view> IdScoreKey(bool has_reduction, bool has_multiplier);

// Returns the most tokens the model takes in one call, from its position count
// and the limit its tokenizer declares; a value that is missing, not positive
// or above `kMaxDeclaredLength` (a "no limit" marker) says nothing.
inline constexpr int64_t kMaxDeclaredLength = 1'000'000;
std::optional<int64_t> ModelInputLimit(std::optional<int64_t> position_count,
                                       std::optional<int64_t> declared_length);

// The chunk size in force: never above what the model takes in one call. A
// chunk size of None or 0 (no explicit limit) stays as it is.
std::optional<int64_t> EffectiveChunkSize(std::optional<int64_t> chunk_size,
                                          std::optional<int64_t> model_limit);

// What loading does with the chunk size once the model's own limit is known.
struct ChunkLimitPlan {
  // The size in force when it differs from the configured one: lowered to the
  // model's limit, or raised to hold one token beside the special tokens. The
  // tokenizer's maximum length is set with it.
  std::optional<int64_t> size;
  // The tokenizer's maximum length to set, when no size is configured: the
  // chunker's own rule then works from the model's limit.
  std::optional<int64_t> tokenizer_length;
  // Whether `size` was raised rather than lowered.
  bool raised = false;

  friend bool operator==(const ChunkLimitPlan&, const ChunkLimitPlan&) = default;
};

// `chunk_size` is the configured size when it is an integer; `size_is_set`
// whether the configured value is set at all (true for a non-zero size).
// `model_limit` is the model's own limit when it says; `special_tokens` the
// count the tokenizer adds to every input. A chunk of no more tokens than
// that holds nothing of the text, so a smaller size is raised.
ChunkLimitPlan PlanChunkLimit(std::optional<int64_t> chunk_size, bool size_is_set,
                              std::optional<int64_t> model_limit, int64_t special_tokens);

// Returns the info logged when `plan` changes the size, with "%s" for the
// configured size and then the size in force.
std::string_view ChunkLimitMessage(const ChunkLimitPlan& plan);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_LOADER_SETTINGS_H_
