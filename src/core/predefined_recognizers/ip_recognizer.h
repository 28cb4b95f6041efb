// The engine's IP address recognizer: dotted IPv4 addresses with every octet in
// range, and IPv6 addresses in full, compressed (`::`) and IPv4-suffixed forms.
#ifndef ZP_CORE_PREDEFINED_RECOGNIZERS_IP_RECOGNIZER_H_
#define ZP_CORE_PREDEFINED_RECOGNIZERS_IP_RECOGNIZER_H_

#include <string_view>

namespace zp::analysis::predefined {

// Returns whether `address` is four dot-separated decimal octets, each 0 to 255
// and without a leading zero.
bool IsIpv4Address(std::u32string_view address);

// Returns whether `address` is an IPv6 address: eight groups of 1 to 4 hex
// digits, or fewer around one `::`, optionally ending in an IPv4 address that
// stands for the last two groups.
bool IsIpv6Address(std::u32string_view address);

// Returns whether `matched` is an IPv4 address or, when it holds a colon, an
// IPv6 address with at least one hexadecimal digit.
bool IsIpAddress(std::u32string_view matched);

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_PREDEFINED_RECOGNIZERS_IP_RECOGNIZER_H_
