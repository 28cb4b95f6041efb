// Project and product names: "Project" followed by a name, the deploying
// organisation's known names, and names a caller adds. Caller names are
// literal text, never pattern syntax.
#ifndef ZP_CORE_SYSTEM_RECOGNIZERS_PROJECT_NAME_H_
#define ZP_CORE_SYSTEM_RECOGNIZERS_PROJECT_NAME_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/pattern_recognizer.h"

namespace zp::recognizers {

inline constexpr std::string_view kProjectPatternName = "Project (medium)";
inline constexpr double kProjectPatternScore = 0.5;

// The known project and product names; configuration of the deploying
// organisation.
std::span<const std::string_view> DefaultProjectNames();
// The context words of the project recognizer.
std::span<const std::string_view> ProjectContext();

// Returns the project expression for `names`: "Project" and a capitalised
// word between word boundaries, or any of the names as literal text not glued
// to a word character. Longer names are tried first; empty names are left out.
std::string ProjectExpression(const std::vector<std::string>& names);

// Returns the one generated pattern for `names`.
std::vector<analysis::PatternPtr> GenerateProjectPatterns(const std::vector<std::string>& names);

// Returns a project recognizer as the analyzer builds it.
std::unique_ptr<analysis::PatternRecognizer> MakeProjectNameRecognizer(
    const std::string& language, const std::vector<std::string>& additional_names);

}  // namespace zp::recognizers

#endif  // ZP_CORE_SYSTEM_RECOGNIZERS_PROJECT_NAME_H_
