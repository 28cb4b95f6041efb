// One scan of a text for many expressions at once: Vectorscan runs the widened
// form of every expression (see prefilter_expression.h) in a single pass and
// tells which of them may match. An expression it cannot take is always
// reported, so "may not match" is a proof of absence and the precise engine
// need only run the rest.
#ifndef ZP_CORE_REGEX_PREFILTER_H_
#define ZP_CORE_REGEX_PREFILTER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regex/regex.h"

namespace zp::regex {

namespace internal {
struct Database;
}

class Prefilter {
 public:
  // The widened forms of some expressions, ready to compile. It holds only its
  // own strings, so the compile may run on any thread and at any time.
  struct Source {
    // Returns the widened forms of `expressions`, in order; quick next to
    // compiling them.
    static Source Of(const std::vector<const Regex*>& expressions);

    std::vector<std::optional<std::string>> widened;  // nullopt: left out
    std::vector<unsigned> flags;                      // the scanner's flags of each
  };

  // Compiles the widened forms of `expressions` into databases. Never throws
  // for an expression the scanner refuses: it is always reported.
  explicit Prefilter(const std::vector<const Regex*>& expressions);
  // The same from forms made before; reads nothing but `source`.
  explicit Prefilter(const Source& source);
  ~Prefilter();
  Prefilter(const Prefilter&) = delete;
  Prefilter& operator=(const Prefilter&) = delete;

  size_t size() const { return always_.size(); }
  // Returns whether expression `index` is left out of the scan.
  bool always(size_t index) const { return always_[index] != 0; }

  // Sets `may_match[i]` (resized to size()) to whether expression i may match
  // somewhere in `utf8`, the UTF-8 form of a text without surrogates. Uses a
  // scratch area of the calling thread. Throws MatchError when the scan fails.
  void Scan(std::string_view utf8, std::vector<uint8_t>& may_match) const;

 private:
  // The scanner's compile time grows faster than the number of expressions
  // in one database; small groups keep the first analysis quick.
  static constexpr size_t kGroupSize = 4;

  void AddGroup(std::vector<unsigned> group, const Source& source);

  std::vector<uint8_t> always_;
  std::vector<std::unique_ptr<internal::Database>> databases_;  // ids are expression indices
};

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_PREFILTER_H_
