/*
 * Tests the table-driven settings a model loader uses. Each LoaderSetting names a configuration
 * key and a recognizer attribute, says whether the configuration is read, and carries a fallback.
 * SourceOf picks argument, configuration or fallback, and FallbackOf and ValueOf turn settings and
 * configuration entries into SettingData. ModelInputLimit, EffectiveChunkSize and PlanChunkLimit
 * keep the chunk size within what the model accepts. Other tests keep the tables consistent:
 * unique keys, an attribute for every recognizer setting, and configuration keys for every
 * always-read setting.
 */
#include "models/loader_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zp::models {
namespace {

// The first flag decides alone when set. The second chooses the multiplier key only when the first
// is clear, and with neither set there is no key.
TEST(IdScoreKey, ExplicitReductionWins) {
  EXPECT_EQ(IdScoreKey(true, true), kIdScoreReductionKey);
  EXPECT_EQ(IdScoreKey(true, false), kIdScoreReductionKey);
  EXPECT_EQ(IdScoreKey(false, true), kIdScoreMultiplierKey);
  EXPECT_EQ(IdScoreKey(false, false), std::nullopt);
}

// A setting left at its defaults has no fallback and gives std::monostate; the later aggregate
// fields supply the text or integer fallback.
TEST(FallbackOf, EachKindGivesItsValue) {
  const struct {
    const char* name;
    LoaderSetting setting;
    SettingData want;
  } cases[] = {
      {"none", {"K", "k"}, std::monostate{}},
      {"empty mapping",
       {"K", "k", ConfigurationUse::kNever, SettingFallback::kEmptyMapping},
       TextPairs{}},
      {"outside label only",
       {"K", "k", ConfigurationUse::kNever, SettingFallback::kOutsideOnly},
       std::vector<std::string_view>{"O"}},
      {"text",
       {"K", "k", ConfigurationUse::kNever, SettingFallback::kText, "auto"},
       std::string_view("auto")},
      {"integer",
       {"K", "k", ConfigurationUse::kNever, SettingFallback::kInteger, {}, 7},
       int64_t{7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FallbackOf(c.setting), c.want);
  }
}

// Every attribute appears once among the start values and every recognizer setting has one. All
// except chunk batching, batch size and is_loaded start empty until the loader fills them.
TEST(RecognizerStartValues, EveryRecognizerSettingWaitsForTheLoaderButChunkBatching) {
  std::set<std::string_view> attributes;
  for (const StartValue& v : RecognizerStartValues()) {
    SCOPED_TRACE(std::string(v.attribute));
    EXPECT_TRUE(attributes.insert(v.attribute).second);
  }
  for (const LoaderSetting& s : kRecognizerSettings) {
    SCOPED_TRACE(std::string(s.key));
    EXPECT_TRUE(attributes.contains(s.attribute));
  }
  for (const StartValue& v : RecognizerStartValues()) {
    SCOPED_TRACE(std::string(v.attribute));
    if (v.attribute == "enable_chunk_batching") {
      EXPECT_EQ(v.value, SettingData(kDefaultChunkBatching));
    } else if (v.attribute == "chunk_batch_size") {
      EXPECT_EQ(v.value, SettingData(kDefaultChunkBatchSize));
    } else if (v.attribute == "is_loaded") {
      EXPECT_EQ(v.value, SettingData(false));
    } else {
      EXPECT_EQ(v.value, SettingData(std::monostate{}));
    }
  }
}

// A mapping's texts alternate key and value, so {"z","1","a","2"} becomes z→1 then a→2, kept in
// that order rather than sorted.
TEST(ValueOf, EachKindGivesItsValueAndMappingsKeepTheirOrder) {
  using Kind = ConfigEntry::Kind;
  static constexpr std::string_view kTexts[] = {"b", "a"};
  static constexpr std::string_view kPairs[] = {"z", "1", "a", "2"};
  const struct {
    const char* name;
    ConfigEntry entry;
    SettingData want;
  } cases[] = {
      {"texts", {"K", Kind::kTexts, kTexts}, std::vector<std::string_view>{"b", "a"}},
      {"mapping", {"K", Kind::kMapping, kPairs}, TextPairs{{"z", "1"}, {"a", "2"}}},
      {"text", {"K", Kind::kText, {}, "t"}, std::string_view("t")},
      {"integer", {"K", Kind::kInteger, {}, {}, 8}, int64_t{8}},
      {"real", {"K", Kind::kReal, {}, {}, 0, 0.4}, 0.4},
      {"flag", {"K", Kind::kFlag, {}, {}, 0, 0.0, true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValueOf(c.entry), c.want);
  }
}

// The smaller of the position count and the declared maximum wins. The 1<<62 marker and values of
// 0 or below count as absent, so with neither present the result is nullopt.
TEST(ModelInputLimit, Table) {
  struct Case {
    std::optional<int64_t> positions, declared, want;
  };
  const Case cases[] = {
      {512, std::nullopt, 512},   {514, 512, 512},  // the smaller of the two
      {64, int64_t{1} << 62, 64},  // the tokenizer's "no limit" marker says nothing
      {std::nullopt, 128, 128},   {std::nullopt, std::nullopt, std::nullopt},
      {0, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.positions.value_or(-99) << " " << c.declared.value_or(-99));
    EXPECT_EQ(ModelInputLimit(c.positions, c.declared), c.want);
  }
}

// A configured size is capped at the limit only when both are known; 0 and nullopt pass through
// unchanged.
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

// With 2 special tokens the smallest useful size is 3, so any set size of 2 or below is raised to
// 3 and flagged, even with no known limit. A size above the limit is lowered to it. An unset size,
// nullopt or 0, hands the limit to the tokenizer instead, and an empty plan changes nothing.
TEST(PlanChunkLimit, Table) {
  struct Case {
    const char* name;
    std::optional<int64_t> chunk;
    bool is_set;
    std::optional<int64_t> limit;
    ChunkLimitPlan want;
  };
  const std::vector<Case> cases = {
      {"above the limit: lowered", 8192, true, 512, {512, std::nullopt}},
      {"within the limit: kept", 100, true, 512, {}},
      {"at the limit: kept", 512, true, 512, {}},
      {"one token beside the special ones: kept", 3, true, 512, {}},
      {"only the special tokens: raised", 2, true, 512, {3, std::nullopt, true}},
      {"below the special tokens: raised", 1, true, 512, {3, std::nullopt, true}},
      {"negative: raised", -4, true, 512, {3, std::nullopt, true}},
      {"raised with the limit unknown", 2, true, std::nullopt, {3, std::nullopt, true}},
      {"kept with the limit unknown", 8192, true, std::nullopt, {}},
      {"None: the tokenizer takes the limit", std::nullopt, false, 512, {std::nullopt, 512}},
      {"0: the tokenizer takes the limit", 0, false, 512, {std::nullopt, 512}},
      {"None with the limit unknown: left alone", std::nullopt, false, std::nullopt, {}},
      {"set but not an integer: left alone", std::nullopt, true, 512, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlanChunkLimit(c.chunk, c.is_set, c.limit, 2), c.want);
  }
}

TEST(BackendSettings, KeysInTheManagersOrder) {
  EXPECT_EQ(kBackendSettings.front().key, "OPTIMUM_BACKEND");
  EXPECT_EQ(kBackendSettings.back().key, "OPENVINO_INFERENCE_NUM_THREADS");
}

// A given argument always wins. Otherwise, kNever uses its fallback, kIfPresent reads the
// configuration only when the key is there, and kAlways reads it even when absent, leaving the
// configuration lookup to report the missing key.
TEST(SourceOf, ArgumentsWinThenTheConfigurationAsTheSettingUsesIt) {
  const LoaderSetting never{"K", "k", ConfigurationUse::kNever};
  const LoaderSetting if_present{"K", "", ConfigurationUse::kIfPresent};
  const LoaderSetting always{"K", "k", ConfigurationUse::kAlways};
  const struct {
    const char* name;
    const LoaderSetting& setting;
    bool in_arguments, in_configuration;
    SettingSource want;
  } cases[] = {
      {"never, given", never, true, true, SettingSource::kArgument},
      {"never, configured", never, false, true, SettingSource::kFallback},
      {"if present, given", if_present, true, true, SettingSource::kArgument},
      {"if present, configured", if_present, false, true, SettingSource::kConfiguration},
      {"if present, absent", if_present, false, false, SettingSource::kFallback},
      {"always, given", always, true, false, SettingSource::kArgument},
      {"always, absent: the configuration's KeyError", always, false, false,
       SettingSource::kConfiguration},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SourceOf(c.setting, c.in_arguments, c.in_configuration), c.want);
  }
}

// Only the chunk settings always read the configuration. Back-end settings carry no attribute and
// read the configuration only when present.
TEST(RecognizerSettings, EachSettingHasAnAttributeAndOnlyTheChunkSettingsReadTheConfiguration) {
  for (const LoaderSetting& s : kRecognizerSettings) {
    SCOPED_TRACE(std::string(s.key));
    EXPECT_FALSE(s.attribute.empty());
    EXPECT_EQ(s.configuration == ConfigurationUse::kAlways,
              s.key.starts_with("CHUNK_") || s.key == "ENABLE_CHUNK_BATCHING");
  }
  for (const LoaderSetting& s : kBackendSettings) {
    SCOPED_TRACE(std::string(s.key));
    EXPECT_TRUE(s.attribute.empty());
    EXPECT_EQ(s.configuration, ConfigurationUse::kIfPresent);
  }
}

// The lookup covers back-end settings only, so a recognizer key such as CHUNK_SIZE throws
// std::out_of_range.
TEST(BackendSetting, FindsEachKeyAndRejectsOthers) {
  EXPECT_EQ(BackendSetting("OPENVINO_NUM_STREAMS").text, "AUTO");
  EXPECT_EQ(BackendSetting("ONNX_INTER_OP_THREADS").fallback, SettingFallback::kInteger);
  EXPECT_THROW(BackendSetting("CHUNK_SIZE"), std::out_of_range);
}

// The configuration must not define back-end keys, which belong to kBackendSettings, and every
// mapping needs an even number of texts to form pairs.
TEST(RecognizerConfiguration, KeysAreUniqueAndLeaveTheBackEndSettingsToTheirTable) {
  std::set<std::string_view> keys;
  for (const ConfigEntry& e : RecognizerConfiguration()) {
    SCOPED_TRACE(std::string(e.key));
    EXPECT_TRUE(keys.insert(e.key).second);
    if (e.kind == ConfigEntry::Kind::kMapping) {
      EXPECT_EQ(e.texts.size() % 2, 0u);
    }
  }
  for (const LoaderSetting& s : kBackendSettings) EXPECT_FALSE(keys.contains(s.key)) << s.key;
  // Each recognizer setting that always reads the configuration finds its key there.
  for (const LoaderSetting& s : kRecognizerSettings) {
    if (s.configuration == ConfigurationUse::kAlways) {
      EXPECT_TRUE(keys.contains(s.key)) << s.key;
    }
  }
}

}  // namespace
}  // namespace zp::models
