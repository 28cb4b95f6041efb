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

Pattern::~Pattern() {
  const CompiledEntry* entry = compiled_.load(std::memory_order_acquire);
  while (entry) delete std::exchange(entry, entry->next);
}

std::shared_ptr<const regex::Regex> Pattern::Compiled(uint32_t flags) const {
  const CompiledEntry* head = compiled_.load(std::memory_order_acquire);
  for (const CompiledEntry* e = head; e; e = e->next) {
    if (e->flags == flags) return e->regex;
  }
  // The process-wide cache compiles each (pattern, flags) once, so two threads
  // that race here publish the same compiled form.
  auto* entry = new CompiledEntry{flags, regex::Regex::Compile(regex32_, flags), head};
  while (!compiled_.compare_exchange_weak(entry->next, entry, std::memory_order_release,
                                          std::memory_order_acquire)) {
    for (const CompiledEntry* e = entry->next; e; e = e->next) {
      if (e->flags == flags) {
        auto found = e->regex;
        delete entry;
        return found;
      }
    }
  }
  return entry->regex;
}

}  // namespace zp::analysis
