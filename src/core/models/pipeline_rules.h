// Rules of the token-classification recognizer's pipeline over plain data:
// when a call holds the pipeline's lock and passes a batch size, how the
// chunks of a long text are grouped into calls, what the process-wide cache
// keeps of a loaded pipeline and under which key, and what a cached
// pipeline's first prediction decides about its cache entry.
#ifndef ZP_CORE_MODELS_PIPELINE_RULES_H_
#define ZP_CORE_MODELS_PIPELINE_RULES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zp::models {

// Returns whether pipelines of `backend` get a lock of their own that every
// call holds: OpenVINO's compiled model takes one call at a time.
bool NeedsPipelineLock(std::optional<std::string_view> backend);

// How one call of the pipeline is made.
struct PipelineCall {
  bool hold_lock = false;        // hold the recognizer's pipeline lock
  bool pass_batch_size = false;  // pass the batch size on
};

// Returns how the pipeline is called on a text (or a list of texts, when
// `texts_are_list`) on `backend`. The lock is held when the back-end needs
// one and the recognizer has it; a batch size goes with a list alone.
PipelineCall PlanPipelineCall(std::optional<std::string_view> backend, bool has_lock,
                              bool texts_are_list, bool has_batch_size);

// The tokenizer operations every call of which holds the recognizer's
// tokenizer lock: a fast tokenizer's state is not safe on two threads at once.
inline constexpr std::array<std::string_view, 11> kLockedTokenizerOperations = {
    "_call_one",
    "_encode_plus",
    "_batch_encode_plus",
    "encode",
    "encode_plus",
    "batch_encode_plus",
    "tokenize",
    "decode",
    "decode_batch",
    "convert_ids_to_tokens",
    "convert_tokens_to_string"};

// One pipeline call over the chunks [first, last) of a text: a list of texts
// with the batch size when `batched`, else the single chunk `first` alone.
struct ChunkCall {
  size_t first = 0;
  size_t last = 0;
  bool batched = false;

  friend bool operator==(const ChunkCall&, const ChunkCall&) = default;
};

// Returns the calls that predict `chunk_count` chunks in order: batches of
// `batch_size` (the last may be shorter) when `batching`, else one call per
// chunk. Throws std::invalid_argument (kBatchSizeNotPositive) when batching
// with a size that is not positive, which would never advance.
std::vector<ChunkCall> PlanChunkCalls(size_t chunk_count, bool batching, int64_t batch_size);

// What a cached entry lacking a component gives the recognizer.
enum class WhenUncached {
  kKeyError,  // the entry is unusable: its KeyError propagates
  kNone,      // None
  kNewLock,   // a new RLock, stored into the entry for the recognizers after
};

// A component of a loaded pipeline that the cache keeps: its key in the
// cache entry and the recognizer attribute it is taken from and restored to.
struct CachedComponent {
  std::string_view entry_key;
  std::string_view attribute;
  WhenUncached missing = WhenUncached::kNone;
};

// The components, in the order a recognizer takes them from a cached entry.
inline constexpr std::array<CachedComponent, 6> kCachedComponents = {{
    {"tokenizer", "tokenizer", WhenUncached::kKeyError},
    {"model", "model"},
    {"pipeline", "pipeline", WhenUncached::kKeyError},
    {"optimum_manager", "optimum_manager"},
    {"tokenizer_lock", "_tokenizer_lock", WhenUncached::kNewLock},
    {"pipeline_lock", "_pipeline_lock"},
}};

// The cache key is the class's key of the model path, this separator and the
// repr of the recognizer's pipeline shape: its attributes below, in order,
// then the back-end manager's settings (None without a manager). Recognizers
// that differ in any of them do not share a pipeline.
inline constexpr std::string_view kCacheKeyPrefix = "transformers_";
inline constexpr std::string_view kCacheKeySeparator = "|";
inline constexpr std::array<std::string_view, 3> kPipelineShapeAttributes = {
    "aggregation_mechanism", "ignore_labels", "chunk_length"};

// What a prediction of a recognizer does to the cache entry of its pipeline.
struct CacheUpdate {
  bool mark_proven = false;  // the entry's pipeline has worked once
  bool evict = false;        // take the entry out of the cache
};

// Returns the update after a prediction that `failed` or not. Only the
// recognizer's own entry (`entry_is_ours`: the cached pipeline is the one it
// uses) changes; a pipeline whose first prediction fails leaves the cache, so
// that a recognizer loaded later builds its own, while one that once worked
// stays.
CacheUpdate UpdateAfterPrediction(bool entry_is_ours, bool proven, bool failed);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_PIPELINE_RULES_H_
