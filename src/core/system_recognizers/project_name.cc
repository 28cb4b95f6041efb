/*
 * Builds the project-name recognizer around a single pattern. With no usable names, the pattern is
 * "Project" plus a capitalised word. With names, it is that lead plus the names as literal
 * alternatives. The recognizer joins the default names with the caller's. It also takes the fixed
 * context words and puts only the default names on its deny list.
 */
#include "system_recognizers/project_name.h"

#include <algorithm>
#include <array>

#include "vocabulary/entities.h"

namespace zp::recognizers {
namespace {

constexpr std::array<std::string_view, 8> kDefaultNames = {
    "Quorvex",         "Velquora", "Yavrek Quelbrix", "Zundrix",
    "Ondravix Pemtal", "Tovrenza", "Myxtera",         "Kyvornel"};
constexpr std::array<std::string_view, 3> kContext = {"Project", "project", "proyek"};
// Matches "Project E" or "Project" plus an upper-case letter and lower-case letters, e.g. "Project
// Alpha" but not "Project ALPHA" or "Project alpha".
constexpr std::string_view kProjectLead = "\\b(Project\\s(?:E|[A-Z][a-z]+))\\b";

// A list that is empty or has only empty strings counts as no names, and the lead-only pattern is
// used.
bool AnyName(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [](const auto& n) { return !n.empty(); });
}

}  // namespace

std::span<const std::string_view> DefaultProjectNames() { return kDefaultNames; }
std::span<const std::string_view> ProjectContext() { return kContext; }

std::string ProjectExpression(const std::vector<std::string>& names) {
  // Both branches of GenerateProjectPatterns return exactly one pattern, so front() always has an
  // element.
  return GenerateProjectPatterns(names).front()->regex();
}

std::vector<analysis::PatternPtr> GenerateProjectPatterns(const std::vector<std::string>& names) {
  const std::string name(kProjectPatternName);
  if (!AnyName(names)) {
    return {
        std::make_shared<analysis::Pattern>(name, std::string(kProjectLead), kProjectPatternScore)};
  }
  // Each name is bounded on its own: "(Beta" must not need a word character
  // before its parenthesis, as a shared \b around all names would demand. The
  // names are matched as literal words, in the same pass as the deny list.
  return {std::make_shared<analysis::Pattern>(
      name, analysis::Pattern::Alternatives{std::string(kProjectLead), names},
      kProjectPatternScore)};
}

std::unique_ptr<analysis::PatternRecognizer> MakeProjectNameRecognizer(
    const std::string& language, const std::vector<std::string>& additional_names) {
  analysis::PatternRecognizerOptions options;
  options.supported_entity = std::string(vocabulary::EntityValue("PROJECT"));
  options.name = "ProjectNameRecognizer";
  options.supported_language = language;
  // The defaults come first, then the caller's names as given. This list always has the defaults,
  // so the alternatives branch is taken.
  std::vector<std::string> names(kDefaultNames.begin(), kDefaultNames.end());
  names.insert(names.end(), additional_names.begin(), additional_names.end());
  options.patterns = GenerateProjectPatterns(names);
  options.context.assign(kContext.begin(), kContext.end());
  // Only the defaults are deny-listed; caller names reach the recognizer only through the pattern.
  options.deny_list.assign(kDefaultNames.begin(), kDefaultNames.end());
  auto recognizer = std::make_unique<analysis::PatternRecognizer>(std::move(options));
  recognizer->set_exclude_url_overlaps(true);
  return recognizer;
}

}  // namespace zp::recognizers
