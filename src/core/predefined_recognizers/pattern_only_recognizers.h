// The engine's predefined recognizers that are pattern recognizers and
// nothing more: one entity, fixed patterns and context words and, for most, a
// check of each match (a checksum, a calendar, an address syntax). Each is a
// row of one table; one class serves them all.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_PATTERN_ONLY_RECOGNIZERS_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_PATTERN_ONLY_RECOGNIZERS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

// One pattern of a row, kept as text so that each instance gets its own.
struct PatternSpec {
  std::string name;
  std::string regex;
  double score;
};

struct PatternOnlyDefinition {
  std::string name;  // the recognizer's name
  std::string entity;
  std::vector<PatternSpec> patterns;
  std::vector<std::string> context;
  // Validation of a match (nullopt: no opinion), or null for none.
  std::optional<bool> (*validate)(std::u32string_view matched) = nullptr;
  // Whether a match is to be dropped, or null for never.
  bool (*invalidate)(std::u32string_view matched) = nullptr;
};

// The rows, in the order the predefined set lists them: crypto, date, IP,
// medical licence, URL, the US ones (bank, driver's licence, ITIN, passport,
// SSN), UK NHS, ES NIF, IT fiscal code, IT VAT code, SG NRIC/FIN and the
// Australian ones (ABN, ACN, TFN, Medicare).
std::span<const PatternOnlyDefinition> PatternOnlyDefinitions();

// Returns the row named `name`; throws std::out_of_range.
const PatternOnlyDefinition& PatternOnlyDefinitionNamed(std::string_view name);

class PatternOnlyRecognizer : public PatternRecognizer {
 public:
  // Makes the recognizer of `definition` (which must outlive it) for
  // `language`, with patterns of its own.
  explicit PatternOnlyRecognizer(const PatternOnlyDefinition& definition,
                                 std::string language = EntityRecognizer::kDefaultLanguage);

  std::optional<bool> ValidateResult(std::u32string_view matched) const override;
  bool InvalidateResult(std::u32string_view matched) const override;

 private:
  const PatternOnlyDefinition& definition_;
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_PATTERN_ONLY_RECOGNIZERS_H_
