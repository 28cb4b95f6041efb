// Rules of the token-classification recognizer's pipeline over plain data:
// when a call holds the pipeline's lock and passes a batch size, and what a
// cached pipeline's first prediction decides about its cache entry.
#ifndef ZP_CORE_MODELS_PIPELINE_RULES_H_
#define ZP_CORE_MODELS_PIPELINE_RULES_H_

#include <optional>
#include <string_view>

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
