#include "analysis/pattern.h"

#include "text/code_points.h"

namespace zp::analysis {

Pattern::Pattern(std::string name, std::string regex, double score)
    : name_(std::move(name)),
      regex_(std::move(regex)),
      regex32_(text::FromUtf8(regex_)),
      score_(score),
      digit_run_(regex::DigitRunShapeOf(regex32_, 0)) {}

const regex::DigitRunShape* Pattern::DigitRun(uint32_t flags) const {
  if (!digit_run_ || !regex::DigitRunShapeOf(regex32_, flags)) return nullptr;
  return &*digit_run_;
}

std::shared_ptr<const regex::Regex> Pattern::Compiled(uint32_t flags) const {
  // The process-wide cache compiles each (pattern, flags) once, so two threads
  // that race here publish the same compiled form.
  return compiled_.Get(flags, [&] { return regex::Regex::Compile(regex32_, flags); });
}

}  // namespace zp::analysis
