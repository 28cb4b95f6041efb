// Variants of a replacement value: when a value drawn for a new original is
// already held for another one, the mapping hands out a variant instead, so
// that restoration finds exactly one original per replacement. A variant
// still reads as a value of its entity type: an e-mail address gets a number
// in its local part, a date moves by days, a name gets middle initials, a
// number counts on in its last digits and keeps its check digits.
#ifndef ZP_CORE_ANONYMIZATION_REPLACEMENT_VARIANT_H_
#define ZP_CORE_ANONYMIZATION_REPLACEMENT_VARIANT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zp::anonymization {

// Returns the `n`-th variant (n >= 1) of `value`, a replacement of
// `entity_type`. Variants differ from `value` and from each other for every
// n, so counting n up always reaches a free one.
std::u32string ReplacementVariant(std::string_view entity_type, std::u32string_view value,
                                  int64_t n);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_REPLACEMENT_VARIANT_H_
