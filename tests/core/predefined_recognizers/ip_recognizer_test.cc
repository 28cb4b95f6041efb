/*
 * Checks the IPv4 and IPv6 validators directly on single addresses, then runs the pattern-only
 * recognizer defined under the name IpRecognizer over short texts, where each expected hit is the
 * matched text with a score of 0.6. The validator tables set the edges: octets above 255, leading
 * zeros, wrong group counts, a second ::, and an IPv4 tail that is accepted only in place of the
 * last two IPv6 groups. The recognizer cases require an address to be cut free of a trailing
 * period, a prefix length or a label, while clock times, MAC addresses, C++ scopes and a lone ::
 * give nothing.
 */
#include "predefined_recognizers/ip_recognizer.h"

#include <gtest/gtest.h>

#include "predefined_recognizers/pattern_only_recognizers.h"
#include "recognizer_test_support.h"
#include "text/code_points.h"

namespace zp::analysis::predefined {
namespace {

using testing::ExpectHits;

TEST(IpValidationTest, Ipv4) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"192.168.0.1", true}, {"0.0.0.0", true}, {"255.255.255.255", true},
      {"256.1.1.1", false},  {"1.2.3", false},  {"1.2.3.4.5", false},
      {"01.2.3.4", false},   {"1..2.3", false}, {"1.2.3.a", false},
  };
  for (const auto& c : cases) {
    // The trace labels a failure with its address, because every row runs through the same EXPECT.
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsIpv4Address(text::FromUtf8(c.address)), c.valid);
  }
}

// The valid rows put :: at the start, the middle and the end, mix upper and lower case hex, and
// let a dotted IPv4 part stand for the final 32 bits.
TEST(IpValidationTest, Ipv6) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {
      {"2001:0db8:85a3:0000:0000:8a2e:0370:7334", true},
      {"2001:db8::1", true},
      {"::1", true},
      {"1::", true},
      {"1:2:3:4:5:6:7::", true},
      {"::ffff:192.0.2.128", true},
      {"1:2:3:4:5:6:1.2.3.4", true},
      {"FE80::1FF:FE23:4567:890A", true},
      {"1:2:3:4:5:6:7", false},  // seven groups, no ::
      {"1:2:3:4:5:6:7:8:9", false},
      {"1::2::3", false},           // two ::
      {"1:2:3:4:5:6:7::8", false},  // :: must stand for a group
      {"2001:db8:::1", false},
      {"12345::1", false},    // five hex digits
      {"1.2.3.4::1", false},  // IPv4 only at the end
      {"::ffff:256.0.2.1", false},
      {"2001:db8::g", false},
      {":1:2:3:4:5:6:7", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsIpv6Address(text::FromUtf8(c.address)), c.valid);
  }
}

TEST(IpRecognizerTest, FindsAddresses) {
  PatternOnlyRecognizer r(PatternOnlyDefinitionNamed("IpRecognizer"));
  ExpectHits(r, {
                    {"v4 at sentence end", "server 192.168.0.1.", {{"192.168.0.1", 0.6}}},
                    {"v4 with prefix length", "10.0.0.255/24", {{"10.0.0.255", 0.6}}},
                    {"v4 after a label", "ip:10.0.0.1", {{"10.0.0.1", 0.6}}},
                    {"v4 octet out of range", "256.1.1.1", {}},
                    {"v4 version string", "release 1.2.3.4.5", {}},
                    {"v4 leading zero", "01.2.3.4", {}},
                    {"v6 compressed", "host 2001:db8::1 up", {{"2001:db8::1", 0.6}}},
                    {"v6 full",
                     "2001:0db8:85a3:0000:0000:8a2e:0370:7334",
                     {{"2001:0db8:85a3:0000:0000:8a2e:0370:7334", 0.6}}},
                    {"v6 loopback", "ping ::1", {{"::1", 0.6}}},
                    {"v6 with v4 tail", "::ffff:192.0.2.128", {{"::ffff:192.0.2.128", 0.6}}},
                    {"clock time", "at 12:30:45", {}},
                    {"MAC address", "aa:bb:cc:dd:ee:ff", {}},
                    {"C++ scope", "std::string and a::b::c", {}},
                    {"lone double colon", "x :: y", {}},
                });
}

}  // namespace
}  // namespace zp::analysis::predefined
