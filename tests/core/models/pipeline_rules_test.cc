#include "models/pipeline_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace zp::models {
namespace {

TEST(PlanPipelineCallTest, OpenVinoHoldsTheLockAndListsTakeTheBatchSize) {
  const struct {
    const char* name;
    std::optional<std::string_view> backend;
    bool has_lock, is_list, has_batch_size;
    bool lock, batch_size;
  } cases[] = {
      {"openvino text", "openvino", true, false, false, true, false},
      {"openvino list", "openvino", true, true, true, true, true},
      {"openvino without a lock", "openvino", false, false, false, false, false},
      {"onnx", "onnx", true, true, true, false, true},
      {"transformers list without size", "transformers", false, true, false, false, false},
      {"size for a text", "transformers", false, false, true, false, false},
      {"no manager", std::nullopt, true, false, false, false, false},
      {"case counts", "OpenVINO", true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NeedsPipelineLock(c.backend), c.backend == "openvino");
    const PipelineCall call = PlanPipelineCall(c.backend, c.has_lock, c.is_list, c.has_batch_size);
    EXPECT_EQ(call.hold_lock, c.lock);
    EXPECT_EQ(call.pass_batch_size, c.batch_size);
  }
}

TEST(UpdateAfterPredictionTest, OnlyAnUnprovenEntryOfOurOwnChanges) {
  const struct {
    const char* name;
    bool ours, proven, failed;
    bool mark_proven, evict;
  } cases[] = {
      {"first success", true, false, false, true, false},
      {"first failure", true, false, true, false, true},
      {"failure after success", true, true, true, false, false},
      {"later success", true, true, false, false, false},
      {"another's entry fails", false, false, true, false, false},
      {"another's entry works", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CacheUpdate u = UpdateAfterPrediction(c.ours, c.proven, c.failed);
    EXPECT_EQ(u.mark_proven, c.mark_proven);
    EXPECT_EQ(u.evict, c.evict);
  }
}

}  // namespace
}  // namespace zp::models
