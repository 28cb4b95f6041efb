#include "predefined_recognizers/ip_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"
#include "text/char_tests.h"

namespace zp::analysis::predefined {
namespace {

// Calls `visit(part, last)` for each part of `s` between `separator`s, in
// order, while it returns true; returns whether every call did.
template <typename Visit>
bool EachPart(std::u32string_view s, char32_t separator, Visit visit) {
  for (size_t begin = 0;;) {
    const size_t end = s.find(separator, begin);
    const bool last = end == s.npos;
    if (!visit(s.substr(begin, last ? s.npos : end - begin), last)) return false;
    if (last) return true;
    begin = end + 1;
  }
}

// Returns the number of 16-bit groups that `part` (no `::` inside) stands for,
// or -1 when it is malformed. An IPv4 tail counts as two groups.
int CountGroups(std::u32string_view part, bool ipv4_tail_allowed) {
  if (part.empty()) return 0;
  int groups = 0;
  const bool well_formed = EachPart(part, U':', [&](std::u32string_view group, bool last) {
    if (last && ipv4_tail_allowed && group.find(U'.') != group.npos) {
      if (!IsIpv4Address(group)) return false;
      groups += 2;
      return true;
    }
    if (group.empty() || group.size() > 4) return false;
    for (char32_t c : group) {
      if (!text::IsHexDigit(c)) return false;
    }
    ++groups;
    return true;
  });
  return well_formed ? groups : -1;
}

}  // namespace

bool IsIpv4Address(std::u32string_view address) {
  int octets = 0;
  const bool well_formed = EachPart(address, U'.', [&](std::u32string_view octet, bool) {
    if (octet.empty() || octet.size() > 3 || (octet.size() > 1 && octet[0] == U'0')) return false;
    int value = 0;
    for (char32_t c : octet) {
      if (c < U'0' || c > U'9') return false;
      value = value * 10 + static_cast<int>(c - U'0');
    }
    ++octets;
    return value <= 255;
  });
  return well_formed && octets == 4;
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
