#include "predefined_recognizers/ip_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"
#include "text/char_tests.h"

namespace zp::analysis::predefined {
namespace {

// Returns the number of 16-bit groups that `part` (no `::` inside) stands for,
// or -1 when it is malformed. An IPv4 tail counts as two groups.
int CountGroups(std::u32string_view part, bool ipv4_tail_allowed) {
  if (part.empty()) return 0;
  int groups = 0;
  size_t begin = 0;
  while (true) {
    const size_t colon = part.find(U':', begin);
    const std::u32string_view group =
        part.substr(begin, colon == part.npos ? part.npos : colon - begin);
    if (colon == part.npos && ipv4_tail_allowed && group.find(U'.') != group.npos) {
      return IsIpv4Address(group) ? groups + 2 : -1;
    }
    if (group.empty() || group.size() > 4) return -1;
    for (char32_t c : group) {
      if (!text::IsHexDigit(c)) return -1;
    }
    ++groups;
    if (colon == part.npos) return groups;
    begin = colon + 1;
  }
}

}  // namespace

bool IsIpv4Address(std::u32string_view address) {
  int octets = 0;
  size_t begin = 0;
  while (true) {
    const size_t dot = address.find(U'.', begin);
    const std::u32string_view octet =
        address.substr(begin, dot == address.npos ? address.npos : dot - begin);
    if (octet.empty() || octet.size() > 3 || (octet.size() > 1 && octet[0] == U'0')) return false;
    int value = 0;
    for (char32_t c : octet) {
      if (c < U'0' || c > U'9') return false;
      value = value * 10 + static_cast<int>(c - U'0');
    }
    if (value > 255) return false;
    ++octets;
    if (dot == address.npos) break;
    begin = dot + 1;
  }
  return octets == 4;
}

bool IsIpv6Address(std::u32string_view address) {
  const size_t gap = address.find(U"::");
  if (gap == address.npos) return CountGroups(address, /*ipv4_tail_allowed=*/true) == 8;
  if (address.find(U"::", gap + 1) != address.npos) return false;
  const int head = CountGroups(address.substr(0, gap), /*ipv4_tail_allowed=*/false);
  const int tail = CountGroups(address.substr(gap + 2), /*ipv4_tail_allowed=*/true);
  // `::` stands for at least one group of zeros.
  return head >= 0 && tail >= 0 && head + tail <= 7;
}

bool IsIpAddress(std::u32string_view matched) {
  if (matched.find(U':') == matched.npos) return IsIpv4Address(matched);
  bool any_digit = false;
  for (char32_t c : matched) any_digit = any_digit || text::IsHexDigit(c);
  return any_digit && IsIpv6Address(matched);
}

}  // namespace zp::analysis::predefined
