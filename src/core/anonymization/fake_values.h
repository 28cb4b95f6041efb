// The default fake values of the text anonymizer: for each entity type, how
// the fake-data generator makes its value, in the order the table lists them.
// The binding turns a row into the generator's call.
#ifndef ZP_CORE_ANONYMIZATION_FAKE_VALUES_H_
#define ZP_CORE_ANONYMIZATION_FAKE_VALUES_H_

#include <span>
#include <string_view>

namespace zp::anonymization {

// How a default fake value is made.
enum class FakeKind {
  kCall,           // `operation` without arguments
  kDigits,         // a number of exactly `digits` digits, as text
  kPattern,        // `pattern` with each '#' a digit and each '?' a letter
  kCryptoAddress,  // "bc1" and kCryptoAddressLength lower-case letters or digits
};

inline constexpr int kCryptoAddressLength = 26;

struct FakeValueRow {
  std::string_view entity_type;
  FakeKind kind;
  std::string_view operation = {};  // kCall
  int digits = 0;                   // kDigits
  std::string_view pattern = {};    // kPattern
  bool upper = false;               // the value is then upper-cased
};

// Returns the rows, one per entity type, in table order.
std::span<const FakeValueRow> FakeValueRows();

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_FAKE_VALUES_H_
