// A named regular expression with the score its matches start with.
#ifndef ZP_CORE_ANALYSIS_PATTERN_H_
#define ZP_CORE_ANALYSIS_PATTERN_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "analysis/by_flags.h"
#include "regex/digit_run.h"
#include "regex/regex.h"

namespace zp::analysis {

class Pattern {
 public:
  // `regex` is UTF-8 text in Python's `re` dialect; it is compiled on first
  // use for each set of flags and the compiled form is shared process-wide.
  Pattern(std::string name, std::string regex, double score);

  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& regex() const { return regex_; }
  double score() const { return score_.load(std::memory_order_relaxed); }
  void set_score(double score) { score_.store(score, std::memory_order_relaxed); }

  // Returns the expression compiled under the Python `re` flags `flags`.
  // Throws regex::RegexError when it does not compile. Takes no lock once the
  // flags have been seen, so analyses on several threads do not contend.
  std::shared_ptr<const regex::Regex> Compiled(uint32_t flags) const;

  // Returns the digit-run shape of the expression under `flags` (see
  // regex/digit_run.h), or null when it has none.
  const regex::DigitRunShape* DigitRun(uint32_t flags) const;

 private:
  std::string name_;
  std::string regex_;
  std::u32string regex32_;
  std::atomic<double> score_;
  std::optional<regex::DigitRunShape> digit_run_;
  ByFlags<std::shared_ptr<const regex::Regex>> compiled_;
};

using PatternPtr = std::shared_ptr<Pattern>;

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_PATTERN_H_
