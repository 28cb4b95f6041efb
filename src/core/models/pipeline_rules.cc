/*
 * Decides lock holding, batch size passing, chunk grouping and cache updates from plain flags,
 * leaving the binding only to carry out the plan.
 */
#include "models/pipeline_rules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "models/backends.h"
#include "models/loader_settings.h"

namespace zp::models {

bool NeedsPipelineLock(std::optional<std::string_view> backend) {
  return backend == kBackendOpenVino;
}

PipelineCall PlanPipelineCall(std::optional<std::string_view> backend, bool has_lock,
                              bool texts_are_list, bool has_batch_size) {
  return {NeedsPipelineLock(backend) && has_lock, texts_are_list && has_batch_size};
}

std::vector<ChunkCall> PlanChunkCalls(size_t chunk_count, bool batching, int64_t batch_size) {
  if (batching && batch_size <= 0) throw std::invalid_argument(std::string(kBatchSizeNotPositive));
  const size_t step = batching ? static_cast<size_t>(batch_size) : 1;
  std::vector<ChunkCall> calls;
  // Example: 5 chunks with batch size 2 give [0,2), [2,4) and [4,5). Without batching, each chunk
  // gets its own call and batch_size is ignored even when it is not positive.
  for (size_t first = 0; first < chunk_count; first += std::min(step, chunk_count - first)) {
    calls.push_back({first, first + std::min(step, chunk_count - first), batching});
  }
  return calls;
}

CacheUpdate UpdateAfterPrediction(bool entry_is_ours, bool proven, bool failed) {
  // Other recognizers' entries and proven entries are left alone. Otherwise a success marks the
  // entry proven and a failure evicts it, never both.
  if (!entry_is_ours || proven) return {};
  return {!failed, failed};
}

}  // namespace zp::models
