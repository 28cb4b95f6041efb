// Test support: mappings written as UTF-8 pairs, for tables and comparisons.
#ifndef ZP_TESTS_CORE_ANONYMIZATION_FLAT_MAPPING_H_
#define ZP_TESTS_CORE_ANONYMIZATION_FLAT_MAPPING_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "anonymization/mapping.h"
#include "text/code_points.h"

namespace zp::anonymization::test_support {

// UTF-8 and UTF-32 converters, so tables can be written as plain string literals.
inline std::string U8(std::u32string_view s) { return text::ToUtf8(s); }
inline std::u32string U32(std::string_view s) { return text::FromUtf8(s); }

// entity type -> [(key, value)] in UTF-8.
using Flat = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// Keeps the order of types and of pairs, so comparing two Flat values also compares order; a type
// with no pairs still appears.
inline Flat Flatten(const Mapping& m) {
  Flat out;
  for (const auto& tm : m) {
    out.push_back({tm.entity_type, {}});
    for (const auto& p : tm.pairs) out.back().second.push_back({U8(p.key), U8(p.value)});
  }
  return out;
}

// Inverse of Flatten: builds a Mapping in the same order from UTF-8 pairs.
inline Mapping Unflatten(const Flat& f) {
  Mapping out;
  for (const auto& [type, pairs] : f) {
    out.push_back({type, {}});
    for (const auto& [k, v] : pairs) out.back().pairs.push_back({U32(k), U32(v)});
  }
  return out;
}

}  // namespace zp::anonymization::test_support

#endif  // ZP_TESTS_CORE_ANONYMIZATION_FLAT_MAPPING_H_
