/*
 * Assembles a sixteen-digit fake number from five draws, padding every field after the region to a
 * fixed width.
 */
#include "anonymization/fake_ktp.h"

namespace zp::anonymization {
namespace {

std::string ZeroPadded(int64_t n, size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

std::string FakeKtpNumber(bool male, const DrawInRange& draw) {
  const int64_t region = draw(100000, 999999);
  // Women's days are drawn from 41 to 71, so the two-digit day field alone tells the sex.
  const int64_t day = male ? draw(1, 31) : draw(41, 71);
  const int64_t month = draw(1, 12);
  const int64_t year = draw(0, 99);
  const int64_t sequence = draw(1, 9999);
  return std::to_string(region) + ZeroPadded(day, 2) + ZeroPadded(month, 2) + ZeroPadded(year, 2) +
         ZeroPadded(sequence, 4);
}

}  // namespace zp::anonymization
