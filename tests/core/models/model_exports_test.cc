/*
 * Tests which recognizer exports are offered for each mix of installed libraries and which info
 * messages go with them. From the cases, FoundLibraries holds torch, transformers and Flair in
 * that order. The transformers export needs the first two flags; the Flair export needs only the
 * third.
 */
#include "models/model_exports.h"

#include <gtest/gtest.h>

#include "models/flair_settings.h"

namespace zp::models {
namespace {

// Transformers availability is nullopt without torch, which also adds its info message. With torch
// present but transformers absent, it is false and adds no message.
TEST(PlanModelExports, Table) {
  const ModelExport transformers{"TransformersRecognizer", "transformers_recognizer"};
  const ModelExport flair_export{"FlairRecognizer", "flair_recognizer"};
  const std::string_view no_transformers = kTransformersNotInstalledInfo;
  const std::string_view no_flair = flair::kNotInstalled;
  struct Case {
    const char* name;
    FoundLibraries found;
    std::optional<bool> available;
    std::vector<ModelExport> exports;
    std::vector<std::string_view> messages;
  };
  const Case cases[] = {
      {"all", {true, true, true}, true, {transformers, flair_export}, {}},
      {"no flair", {true, true, false}, true, {transformers}, {no_flair}},
      // The module loads and says it is unavailable; the package says nothing.
      {"torch without transformers", {true, false, true}, false, {flair_export}, {}},
      {"no torch", {false, true, true}, std::nullopt, {flair_export}, {no_transformers}},
      {"none", {false, false, false}, std::nullopt, {}, {no_transformers, no_flair}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ModelExportPlan plan = PlanModelExports(c.found);
    EXPECT_EQ(plan.transformers_available, c.available);
    EXPECT_EQ(plan.exports, c.exports);
    EXPECT_EQ(plan.info_messages, c.messages);
  }
}

}  // namespace
}  // namespace zp::models
