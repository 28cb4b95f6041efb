// How Python shows the system's thirteen pattern recognizers: the module of
// each class, its documentation, and where its patterns and context words
// live as attributes. What they find is the core's (recognizers/family.h,
// credit_card.h, project_name.h).
#ifndef ZP_PYTHON_RECOGNIZER_LAYOUT_H_
#define ZP_PYTHON_RECOGNIZER_LAYOUT_H_

#include <span>
#include <string_view>

namespace zp::python {

// Where a family recognizer keeps its patterns and context words.
enum class Layout {
  kModuleLevel,     // both lists live at module level, shared by all instances
  kClassAttribute,  // patterns are a class attribute; each instance gets a new context list
  kClassContext,    // patterns and context words are both class attributes
  kOwnBody,         // not of the family: its module body is written for it alone
};

struct RecognizerLayout {
  std::string_view class_name;
  std::string_view module_name;  // last component of the dotted module name
  Layout layout;
  int export_position;  // where the recognizer package's __all__ lists the class
  std::string_view module_doc = {};
  std::string_view class_doc = {};
  std::string_view patterns_attribute = {};
  std::string_view context_attribute = {};  // empty when the constructor builds the list
};

// The package holding the recognizer modules.
inline constexpr std::string_view kRecognizerPackage = "zuvo_privacy.pii_detector.recognizer";

// Where the recognizer package's __all__ lists the remote recognizers: this
// position and the next ones, between the positions the layouts take.
inline constexpr int kRemoteExportPosition = 12;

// The thirteen recognizers. The order the text analyzer registers them in is
// the core's (recognizers/text_analyzer.h).
std::span<const RecognizerLayout> PatternRecognizerLayouts();

// Returns the layout of the recognizer in module `module_name` (last
// component), or nullptr.
const RecognizerLayout* LayoutOfModule(std::string_view module_name);

}  // namespace zp::python

#endif  // ZP_PYTHON_RECOGNIZER_LAYOUT_H_
