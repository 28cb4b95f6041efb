// What loading a token-classification model takes from its settings beyond
// plain look-ups: the back-end settings with their fall-backs, where the ID
// score multiplier comes from, and the chunk limit a model can really take.
#ifndef ZP_CORE_MODELS_LOADER_SETTINGS_H_
#define ZP_CORE_MODELS_LOADER_SETTINGS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace zp::models {

// A back-end setting and the value it takes when neither the loader's
// arguments nor the configuration hold it, in the order the back-end manager
// receives them.
struct BackendSetting {
  std::string_view key;
  std::variant<std::string_view, int64_t> fallback;
};

inline constexpr std::array<BackendSetting, 7> kBackendSettings = {{
    {"OPTIMUM_BACKEND", std::string_view("auto")},
    {"OPTIMUM_DEVICE", std::string_view("auto")},
    {"ONNX_INTRA_OP_THREADS", int64_t{0}},
    {"ONNX_INTER_OP_THREADS", int64_t{0}},
    {"OPENVINO_PERFORMANCE_HINT", std::string_view("THROUGHPUT")},
    {"OPENVINO_NUM_STREAMS", std::string_view("AUTO")},
    {"OPENVINO_INFERENCE_NUM_THREADS", int64_t{0}},
}};

// Defaults that the recognizer's configuration and its loader share: the label
// of tokens outside every entity (ignored when no list is given), the sub-word
// aggregation, the entity type whose scores are reduced, and chunk batching.
inline constexpr std::string_view kOutsideLabel = "O";
inline constexpr std::string_view kDefaultAggregation = "simple";
inline constexpr std::string_view kIdEntityName = "ID";
inline constexpr bool kDefaultChunkBatching = true;
inline constexpr int64_t kDefaultChunkBatchSize = 8;

inline constexpr std::string_view kIdScoreReductionKey = "ID_SCORE_REDUCTION";
inline constexpr std::string_view kIdScoreMultiplierKey = "ID_SCORE_MULTIPLIER";
inline constexpr double kDefaultIdScoreReduction = 0.5;

enum class IdScoreSource { kReduction, kMultiplier, kDefault };

// An explicit reduction wins; the configuration's multiplier comes next, so
// that passing the configuration whole applies its value.
IdScoreSource IdScoreSourceFor(bool has_reduction, bool has_multiplier);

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

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_LOADER_SETTINGS_H_
