#include "models/pipeline_rules.h"

#include "models/backends.h"

namespace zp::models {

bool NeedsPipelineLock(std::optional<std::string_view> backend) {
  return backend == kBackendOpenVino;
}

PipelineCall PlanPipelineCall(std::optional<std::string_view> backend, bool has_lock,
                              bool texts_are_list, bool has_batch_size) {
  return {NeedsPipelineLock(backend) && has_lock, texts_are_list && has_batch_size};
}

CacheUpdate UpdateAfterPrediction(bool entry_is_ours, bool proven, bool failed) {
  if (!entry_is_ours || proven) return {};
  return {!failed, failed};
}

}  // namespace zp::models
