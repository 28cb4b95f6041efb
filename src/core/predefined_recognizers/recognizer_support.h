// Pieces that the predefined recognizers share: turning a recognizer's own
// options into the pattern recognizer's, normalising a match before a checksum,
// and building a finding the way the pattern recognizer does.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_RECOGNIZER_SUPPORT_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_RECOGNIZER_SUPPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/entity_recognizer.h"
#include "analysis/pattern_recognizer.h"
#include "analysis/recognizer_result.h"

namespace zp::analysis::predefined::internal {

// Returns the pattern-recognizer options for a predefined recognizer whose
// options struct has `patterns`, `context` (unset means the defaults, made
// fresh here), `supported_language`, `supported_entity` and `name`.
template <typename Options>
PatternRecognizerOptions ToPatternOptions(Options options,
                                          std::vector<PatternPtr> (*default_patterns)(),
                                          std::vector<std::string> (*default_context)()) {
  PatternRecognizerOptions out;
  out.supported_entity = std::move(options.supported_entity);
  out.name = std::move(options.name);
  out.supported_language = std::move(options.supported_language);
  out.patterns = options.patterns ? std::move(*options.patterns) : default_patterns();
  out.context = options.context ? std::move(*options.context) : default_context();
  return out;
}

// Returns the ASCII digits of `text` in order, as chars; everything else is
// skipped.
std::string AsciiDigits(std::u32string_view text);

// Returns the ASCII letters (upper-cased) and digits of `text` in order;
// everything else, non-ASCII letters included, is skipped, so a match with a
// foreign letter comes out too short for its checksum.
std::string AsciiAlnumUpper(std::u32string_view text);

// Returns the value of the ASCII digit `c`, or -1.
constexpr int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Returns whether `digits` is one digit repeated, such as 000000000: weighted
// checks often pass such runs, and no authority issues them.
bool IsOneRepeatedDigit(std::string_view digits);

// What a finding made outside PatternRecognizer::Analyze records about itself.
struct FindingSource {
  double original_score = 0.0;
  std::string pattern_name;
  std::optional<std::string> pattern;
  std::optional<bool> validation_result;
  std::optional<int64_t> regex_flags;
  std::optional<std::string> textual_explanation;
};

// Returns a finding of `recognizer` over [start, end) with `score`, carrying an
// explanation and the recognizer's name and identifier as metadata, as the
// pattern recognizer's own findings do.
RecognizerResult MakeFinding(const EntityRecognizer& recognizer, std::string entity_type,
                             int64_t start, int64_t end, double score, FindingSource source);

}  // namespace zp::analysis::predefined::internal

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_RECOGNIZER_SUPPORT_H_
