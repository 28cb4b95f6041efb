/*
 * Checks the project-name recognizer made for "id": caller names match as literal text, the longer
 * of overlapping names wins, an empty name is dropped, and with no names a built-in name and a
 * "Project" word form still apply.
 */
#include "recognizers/project_name.h"

#include <gtest/gtest.h>

#include "text/code_points.h"

namespace zp::recognizers {
namespace {

struct Finding {
  std::string text;
  double score;
  friend bool operator==(const Finding&, const Finding&) = default;
};

// Builds a fresh recognizer per call and returns findings in the order Analyze gives them,
// unsorted, so each expected list fixes that order too.
std::vector<Finding> Found(const std::vector<std::string>& names, const std::string& utf8) {
  auto r = MakeProjectNameRecognizer("id", names);
  const std::u32string text = text::FromUtf8(utf8);
  analysis::Subject subject(text);
  std::vector<Finding> out;
  for (const auto& f : r->Analyze(subject, {}, nullptr, {})) {
    out.push_back({text::ToUtf8(text.substr(f.start, f.end - f.start)), f.score});
  }
  return out;
}

// With no names, Merapi comes back twice at 0.5 and 1.0, a lowercase host part is passed over, and
// "Project 7" is not found.
TEST(ProjectNameTest, CallerNamesAreLiteralText) {
  const struct {
    const char* name;
    std::vector<std::string> names;
    std::string text;
    std::vector<Finding> found;
  } cases[] = {
      {"parenthesis", {"(Beta"}, "the (Beta build", {{"(Beta", 0.5}}},
      {"alternation", {"A|B"}, "A or B, A|B", {{"A|B", 0.5}}},
      {"star", {"x*"}, "xxx x*", {{"x*", 0.5}}},
      {"dot", {"A.B"}, "AxB A.B", {{"A.B", 0.5}}},
      {"longest_first", {"Alpha", "Alpha Beta"}, "Alpha Beta", {{"Alpha Beta", 0.5}}},
      {"empty_ignored", {""}, "nothing here", {}},
      {"default_name_twice", {}, "Merapi", {{"Merapi", 0.5}, {"Merapi", 1.0}}},
      {"project_word",
       {},
       "Project Alpha, Project E, Project 7",
       {{"Project Alpha", 0.5}, {"Project E", 0.5}}},
      {"inside_host", {}, "merapi.co.id and Merapi", {{"Merapi", 0.5}, {"Merapi", 1.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(c.names, c.text), c.found);
  }
}

}  // namespace
}  // namespace zp::recognizers
