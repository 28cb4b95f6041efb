// A named regular expression with the score its matches start with.
#ifndef ZP_CORE_ANALYSIS_PATTERN_H_
#define ZP_CORE_ANALYSIS_PATTERN_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/by_flags.h"
#include "regex/digit_run.h"
#include "regex/regex.h"

namespace zp::analysis {

class Pattern {
 public:
  // `regex` is UTF-8 text in Python's `re` dialect; it is compiled on first
  // use for each set of flags and the compiled form is shared process-wide.
  Pattern(std::string name, std::string regex, double score);

  // The parts of an expression `(?:lead|W)` where W is
  // LiteralWordsExpression(words).
  struct Alternatives {
    std::string lead;
    std::vector<std::string> words;
  };
  // A pattern whose expression is made of `alternatives`: a recognizer may
  // match its words as literal text and its lead alone, with the same spans.
  Pattern(std::string name, Alternatives alternatives, double score);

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

  // Returns the parts the expression was made of, if it was.
  const std::optional<Alternatives>& alternatives() const { return alternatives_; }
  // Returns the lead of alternatives() compiled under `flags`, as Compiled.
  std::shared_ptr<const regex::Regex> CompiledLead(uint32_t flags) const;

  // Returns the digit-run shape of the expression under `flags` (see
  // regex/digit_run.h), or null when it has none.
  const regex::DigitRunShape* DigitRun(uint32_t flags) const;

 private:
  std::string name_;
  std::string regex_;
  std::u32string regex32_;
  std::atomic<double> score_;
  std::optional<regex::DigitRunShape> digit_run_;
  std::optional<Alternatives> alternatives_;
  ByFlags<std::shared_ptr<const regex::Regex>> compiled_;
  ByFlags<std::shared_ptr<const regex::Regex>> compiled_lead_;
};

using PatternPtr = std::shared_ptr<Pattern>;

// Returns a pattern expression that matches any word of `words` as literal
// text between non-word characters, longer words first.
std::string LiteralWordsExpression(const std::vector<std::string>& words);

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_PATTERN_H_
