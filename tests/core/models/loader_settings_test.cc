#include "models/loader_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zp::models {
namespace {

TEST(IdScoreSourceFor, ExplicitReductionWins) {
  EXPECT_EQ(IdScoreSourceFor(true, true), IdScoreSource::kReduction);
  EXPECT_EQ(IdScoreSourceFor(true, false), IdScoreSource::kReduction);
  EXPECT_EQ(IdScoreSourceFor(false, true), IdScoreSource::kMultiplier);
  EXPECT_EQ(IdScoreSourceFor(false, false), IdScoreSource::kDefault);
}

TEST(ModelInputLimit, Table) {
  struct Case {
    std::optional<int64_t> positions, declared, want;
  };
  const Case cases[] = {
      {512, std::nullopt, 512},
      {514, 512, 512},             // the smaller of the two
      {64, int64_t{1} << 62, 64},  // the tokenizer's "no limit" marker says nothing
      {std::nullopt, 128, 128},
      {std::nullopt, std::nullopt, std::nullopt},
      {0, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.positions.value_or(-99) << " "
                                    << c.declared.value_or(-99));
    EXPECT_EQ(ModelInputLimit(c.positions, c.declared), c.want);
  }
}

TEST(EffectiveChunkSize, NeverAboveTheModelLimit) {
  struct Case {
    std::optional<int64_t> chunk, limit, want;
  };
  const Case cases[] = {
      {8192, 512, 512},
      {100, 512, 100},
      {8192, std::nullopt, 8192},  // unknown limit: as configured
      {0, 512, 0},                 // no explicit size: the chunker's own rule
      {std::nullopt, 512, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chunk.value_or(-99) << " " << c.limit.value_or(-99));
    EXPECT_EQ(EffectiveChunkSize(c.chunk, c.limit), c.want);
  }
}

TEST(PlanChunkLimit, Table) {
  struct Case {
    const char* name;
    std::optional<int64_t> chunk;
    bool is_set;
    ChunkLimitPlan want;
  };
  const std::vector<Case> cases = {
      {"above the limit: lowered", 8192, true, {512, std::nullopt}},
      {"within the limit: kept", 100, true, {}},
      {"at the limit: kept", 512, true, {}},
      {"negative: kept", -4, true, {}},
      {"None: the tokenizer takes the limit", std::nullopt, false, {std::nullopt, 512}},
      {"0: the tokenizer takes the limit", 0, false, {std::nullopt, 512}},
      {"set but not an integer: left alone", std::nullopt, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlanChunkLimit(c.chunk, c.is_set, 512), c.want);
  }
}

TEST(BackendSettings, KeysInTheManagersOrder) {
  EXPECT_EQ(kBackendSettings.front().key, "OPTIMUM_BACKEND");
  EXPECT_EQ(kBackendSettings.back().key, "OPENVINO_INFERENCE_NUM_THREADS");
}

}  // namespace
}  // namespace zp::models
