#include "analysis/pattern.h"

#include "text/code_points.h"

namespace zp::analysis {

Pattern::Pattern(std::string name, std::string regex, double score)
    : name_(std::move(name)),
      regex_(std::move(regex)),
      regex32_(text::FromUtf8(regex_)),
      score_(score) {}

std::shared_ptr<const regex::Regex> Pattern::Compiled(uint32_t flags) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [f, compiled] : compiled_) {
    if (f == flags) return compiled;
  }
  auto compiled = regex::Regex::Compile(regex32_, flags);
  compiled_.emplace_back(flags, compiled);
  return compiled;
}

}  // namespace zp::analysis
