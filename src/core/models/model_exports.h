// Which model recognizers the recognizer package exports, decided from which
// of their libraries the interpreter can find, without importing any of them:
// the libraries are heavy, and most users of the package never build a model
// recognizer. The binding looks the libraries up, applies the plan and imports
// a recognizer's module when its class is first read.
#ifndef ZP_CORE_MODELS_MODEL_EXPORTS_H_
#define ZP_CORE_MODELS_MODEL_EXPORTS_H_

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace zp::models {

// The top-level packages looked up, in the order of FoundLibraries' fields.
inline constexpr std::array<std::string_view, 3> kModelLibraries = {"torch", "transformers",
                                                                    "flair"};

inline constexpr std::string_view kTransformersNotInstalledInfo =
    "Transformers is not installed, make sure to add extra dependencies for 'transformers'";

// Whether each library can be found.
struct FoundLibraries {
  bool torch = false;
  bool transformers = false;
  bool flair = false;
};

// A class the package exports lazily, and the module below the package that
// defines it.
struct ModelExport {
  std::string_view name;
  std::string_view module;

  friend bool operator==(const ModelExport&, const ModelExport&) = default;
};

struct ModelExportPlan {
  // The package's TRANSFORMERS_AVAILABLE; nothing: the attribute is absent.
  std::optional<bool> transformers_available;
  // Appended to __all__ in this order.
  std::vector<ModelExport> exports;
  // Logged at info level on the package logger, in this order.
  std::vector<std::string_view> info_messages;
};

// Returns what the package exports with `found`. The token-classification
// module needs torch and without transformers only reports itself
// unavailable; the Flair module needs flair.
ModelExportPlan PlanModelExports(const FoundLibraries& found);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_MODEL_EXPORTS_H_
