// Decisions of the anonymizer's component entry and of the text anonymizer's
// settings, over plain values: which operation an entry asks for, whether
// repeated replacements are numbered and how the operator table changes.
#ifndef ZP_CORE_ANONYMIZATION_ANONYMIZER_RULES_H_
#define ZP_CORE_ANONYMIZATION_ANONYMIZER_RULES_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace zp::anonymization {

inline constexpr const char* kOperationMessage =
    "The `operation` for anonymizer must be 'anonymize' or 'deanonymize'.";

enum class Operation { kAnonymize, kDeanonymize };

// What a caller gave as the operation of a component entry.
struct OperationArgument {
  bool given = false;                    // present and not None
  std::optional<std::string_view> text;  // its text, when it is a str
};

// Returns the operation `argument` asks for: none given asks to anonymize.
// Throws std::invalid_argument(kOperationMessage) for anything but the two
// names, spelt exactly so: a mistyped one must not restore text.
Operation ParseOperation(const OperationArgument& argument);

// Returns whether the text anonymizer stores replacements unnumbered: the
// caller's `given` setting, or, when it was passed as None, whether an
// operator table was passed.
bool SkipFormatDuplicates(std::optional<bool> given, bool operators_given);

// How add_operators changes the table it holds.
enum class OperatorsEdit {
  kInstall,        // the given mapping itself becomes the table
  kUpdateInPlace,  // the table takes the given entries
};

// Returns the edit for a table of `entries` entries (nullopt: no table).
OperatorsEdit AddOperatorsEdit(std::optional<size_t> entries);

// Returns whether remove_all_operators empties the table in place: only a
// table that holds entries is touched.
bool RemoveAllOperatorsClears(std::optional<size_t> entries);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_ANONYMIZER_RULES_H_
