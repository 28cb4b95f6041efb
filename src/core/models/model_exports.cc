/*
 * Builds the export plan from which libraries were found. The transformers recognizer depends on
 * torch and transformers, the Flair recognizer on flair, and each missing library adds one info
 * message.
 */
#include "models/model_exports.h"

#include "models/flair_settings.h"

namespace zp::models {

ModelExportPlan PlanModelExports(const FoundLibraries& found) {
  ModelExportPlan plan;
  // Without torch, transformers_available stays empty, so the package has no such attribute at
  // all.
  if (found.torch) {
    plan.transformers_available = found.transformers;
    if (found.transformers) {
      plan.exports.push_back({"TransformersRecognizer", "transformers_recognizer"});
    }
  } else {
    plan.info_messages.push_back(kTransformersNotInstalledInfo);
  }
  if (found.flair) {
    plan.exports.push_back({"FlairRecognizer", "flair_recognizer"});
  } else {
    plan.info_messages.push_back(flair::kNotInstalled);
  }
  return plan;
}

}  // namespace zp::models
