// The system's own recognizers, one row each: how Python shows it (class,
// module, documentation, where its lists live) and what it finds (entity,
// patterns, context words, switches). The row order is the order the text
// analyzer registers them in. Most are pattern-only: one entity type, fixed
// patterns and fixed context words, so the row alone builds them; the project
// and credit-card recognizers have code of their own. Patterns are made once
// per process and shared by every instance.
#ifndef ZP_CORE_SYSTEM_RECOGNIZERS_TABLE_H_
#define ZP_CORE_SYSTEM_RECOGNIZERS_TABLE_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/pattern_recognizer.h"

namespace zp::recognizers {

// Where a pattern-only recognizer's Python module keeps its patterns and
// context words; the last two mark the recognizers whose module and
// construction are written for them alone.
enum class Layout {
  kModuleLevel,     // both lists live at module level, shared by all instances
  kClassAttribute,  // patterns are a class attribute; each instance gets a new context list
  kClassContext,    // patterns and context words are both class attributes
  kProjectName,
  kCreditCard,
};

struct SystemRecognizer {
  std::string_view class_name;   // also the recognizer's name
  std::string_view module_name;  // last component of its module's dotted name
  std::string_view module_doc;
  std::string_view class_doc;
  Layout layout;
  std::string_view patterns_attribute = {};
  std::string_view context_attribute = {};  // empty when the constructor builds the list
  std::string_view entity_member = {};      // member name in the entity vocabulary
  // Patterns and context words of a pattern-only row; the others make theirs.
  std::vector<analysis::PatternPtr> patterns = {};
  std::vector<std::string> context = {};
  bool exclude_url_overlaps = false;
  bool extend_to_word_end = false;
};

// The package holding the recognizer modules.
inline constexpr std::string_view kRecognizerPackage = "zuvo_privacy.pii_detector.recognizer";

// The rows, in the order the text analyzer registers them.
std::span<const SystemRecognizer> SystemRecognizers();

// Returns whether the row alone builds the recognizer.
bool IsPatternOnly(const SystemRecognizer& row);

// Returns the row of class `class_name`, or nullptr.
const SystemRecognizer* FindSystemRecognizer(std::string_view class_name);

// The dotted names of the rows' modules, in row order: each row's module in
// kRecognizerPackage.
std::span<const std::string> SystemRecognizerModules();

// Returns the row whose module is `dotted_name`, or nullptr.
const SystemRecognizer* FindSystemRecognizerModule(std::string_view dotted_name);

// Returns the recognizer of `row` for `language`, as the analyzer builds it.
std::unique_ptr<analysis::PatternRecognizer> MakeSystemRecognizer(const SystemRecognizer& row,
                                                                  const std::string& language);

// A class the recognizer package exports besides the rows, and its module
// (last component).
struct PackageExport {
  std::string_view class_name;
  std::string_view module_name;
};

// The remote recognizers the recognizer package exports.
std::span<const PackageExport> RemoteRecognizerExports();

// The recognizer package's __all__ before the model recognizers join it:
// every row and every remote recognizer, once each.
std::span<const std::string_view> RecognizerPackageExportOrder();

}  // namespace zp::recognizers

#endif  // ZP_CORE_SYSTEM_RECOGNIZERS_TABLE_H_
