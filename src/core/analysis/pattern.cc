/*
 * Builds pattern expressions and compiles them lazily, caching one compiled form per flags value.
 * The Alternatives constructor joins a lead with an escaped word alternation and keeps both parts,
 * so the lead can also be compiled alone.
 */
#include "analysis/pattern.h"

#include <algorithm>

#include "regex/python_dialect.h"
#include "text/code_points.h"

namespace zp::analysis {

std::string LiteralWordsExpression(const std::vector<std::string>& words) {
  std::vector<std::u32string> sorted;
  sorted.reserve(words.size());
  for (const auto& w : words) {
    if (!w.empty()) sorted.push_back(text::FromUtf8(w));
  }
  // Longest first, so that "Alpha Beta" wins over "Alpha" at the same place.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  // The lookarounds need a non-word character or a text edge on each side, so "Alpha" does not
  // match inside "Alphabet".
  std::u32string expression = U"(?<!\\w)(?:";
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i) expression += U"|";
    expression += regex::EscapeLiteral(sorted[i]);
  }
  expression += U")(?!\\w)";
  return text::ToUtf8(expression);
}

Pattern::Pattern(std::string name, Alternatives alternatives, double score)
    : Pattern(std::move(name),
              "(?:" + alternatives.lead + "|" + LiteralWordsExpression(alternatives.words) + ")",
              score) {
  // Moved only here, after the delegated constructor has already built the joined expression from
  // these parts.
  alternatives_ = std::move(alternatives);
}

Pattern::Pattern(std::string name, std::string regex, double score)
    : name_(std::move(name)),
      regex_(std::move(regex)),
      regex32_(text::FromUtf8(regex_)),
      score_(score),
      digit_run_(regex::DigitRunShapeOf(regex32_, 0)) {}

const regex::DigitRunShape* Pattern::DigitRun(uint32_t flags) const {
  // The shape is computed once without flags; it is returned only if `flags` also yield a shape.
  if (!digit_run_ || !regex::DigitRunShapeOf(regex32_, flags)) return nullptr;
  return &*digit_run_;
}

std::shared_ptr<const regex::Regex> Pattern::CompiledLead(uint32_t flags) const {
  return compiled_lead_.Get(flags, [&] {
    // value() throws std::bad_optional_access when the pattern was not built from alternatives.
    return regex::Regex::Compile(text::FromUtf8(alternatives_.value().lead), flags);
  });
}

std::shared_ptr<const regex::Regex> Pattern::Compiled(uint32_t flags) const {
  // The process-wide cache compiles each (pattern, flags) once, so two threads
  // that race here publish the same compiled form.
  return compiled_.Get(flags, [&] { return regex::Regex::Compile(regex32_, flags); });
}

}  // namespace zp::analysis
