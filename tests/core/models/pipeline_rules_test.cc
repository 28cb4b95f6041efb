/*
 * Tests the small decisions made around a pipeline call: whether to hold the pipeline lock and
 * pass a batch size, how a cache entry changes after a prediction, how chunks are grouped into
 * calls, and what each cached component does when it is absent. Each decision is a pure function
 * of a few flags or counts, so each test enumerates combinations in a table.
 */
#include "models/pipeline_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    // Only the exact lower-case backend name needs the lock; an absent backend or a differently
    // cased spelling of the same name needs none.
    EXPECT_EQ(NeedsPipelineLock(c.backend), c.backend == "openvino");
    // hold_lock needs both a backend that needs the lock and an existing lock. pass_batch_size
    // needs both a list input and a configured size, whatever the backend.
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
    // Only an unproven entry owned by this caller changes: success marks it proven and failure
    // evicts it. A proven entry, or another caller's entry, is left alone either way.
    const CacheUpdate u = UpdateAfterPrediction(c.ours, c.proven, c.failed);
    EXPECT_EQ(u.mark_proven, c.mark_proven);
    EXPECT_EQ(u.evict, c.evict);
  }
}

TEST(PlanChunkCallsTest, BatchesOrSingleCallsInChunkOrder) {
  using Calls = std::vector<ChunkCall>;
  const struct {
    const char* name;
    size_t chunks;
    bool batching;
    int64_t batch_size;
    Calls want;
  } cases[] = {
      {"no chunks", 0, true, 8, {}},
      {"one short batch", 3, true, 8, {{0, 3, true}}},
      {"exact batches", 4, true, 2, {{0, 2, true}, {2, 4, true}}},
      {"last batch shorter", 5, true, 2, {{0, 2, true}, {2, 4, true}, {4, 5, true}}},
      {"a huge size is one batch", 3, true, INT64_MAX, {{0, 3, true}}},
      {"without batching", 2, false, 8, {{0, 1, false}, {1, 2, false}}},
      {"without batching the size is not read", 1, false, 0, {{0, 1, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each call covers a half-open range of chunk indices plus a flag saying whether it is
    // batched: five chunks with size 2 give 0..2, 2..4 and 4..5. A size of INT64_MAX must still
    // yield a single call, so stepping from one batch to the next may not overflow.
    EXPECT_EQ(PlanChunkCalls(c.chunks, c.batching, c.batch_size), c.want);
  }
}

TEST(PlanChunkCallsTest, ABatchSizeThatNeverAdvancesIsRejected) {
  for (const int64_t size : {int64_t{0}, int64_t{-1}, INT64_MIN}) {
    SCOPED_TRACE(size);
    try {
      // Sizes of zero or below would never move past the first chunk, so with batching on they are
      // refused with this exact message; without batching the size is never read, as the table
      // above shows.
      PlanChunkCalls(3, true, size);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "CHUNK_BATCH_SIZE must be greater than 0");
    }
  }
}

TEST(CachedComponentsTest, OnlyTokenizerAndPipelineAreRequiredAndTheTokenizerLockIsShared) {
  // Runs over whatever entries kCachedComponents holds. Only the tokenizer and the pipeline raise
  // a key error when uncached, and only the tokenizer lock gets a fresh lock instead.
  for (const CachedComponent& c : kCachedComponents) {
    SCOPED_TRACE(std::string(c.entry_key));
    const bool required = c.entry_key == "tokenizer" || c.entry_key == "pipeline";
    EXPECT_EQ(c.missing == WhenUncached::kKeyError, required);
    EXPECT_EQ(c.missing == WhenUncached::kNewLock, c.entry_key == "tokenizer_lock");
  }
}

}  // namespace
}  // namespace zp::models
