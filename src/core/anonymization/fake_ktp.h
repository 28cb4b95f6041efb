// Fake Indonesian identity-card (KTP) numbers for the default fake values:
// six digits of region, the day of birth (plus 40 for women), the month, a
// two-digit year and a four-digit sequence, sixteen digits in all.
#ifndef ZP_CORE_ANONYMIZATION_FAKE_KTP_H_
#define ZP_CORE_ANONYMIZATION_FAKE_KTP_H_

#include <cstdint>
#include <functional>
#include <string>

namespace zp::anonymization {

// Returns a whole number from `lo` to `hi`, both included.
using DrawInRange = std::function<int64_t(int64_t lo, int64_t hi)>;

// Returns a fake number, drawing region, day, month, year and sequence in
// that order, each once.
std::string FakeKtpNumber(bool male, const DrawInRange& draw);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_FAKE_KTP_H_
