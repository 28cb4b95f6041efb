// The engine's IP address recognizer: dotted IPv4 addresses with every octet in
// range, and IPv6 addresses in full, compressed (`::`) and IPv4-suffixed forms.
#ifndef ZP_CORE_ANALYSIS_PREDEFINED_IP_RECOGNIZER_H_
#define ZP_CORE_ANALYSIS_PREDEFINED_IP_RECOGNIZER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern_recognizer.h"

namespace zp::analysis::predefined {

inline constexpr std::string_view kIpEntity = "IP_ADDRESS";

// Returns whether `address` is four dot-separated decimal octets, each 0 to 255
// and without a leading zero.
bool IsIpv4Address(std::u32string_view address);

// Returns whether `address` is an IPv6 address: eight groups of 1 to 4 hex
// digits, or fewer around one `::`, optionally ending in an IPv4 address that
// stands for the last two groups.
bool IsIpv6Address(std::u32string_view address);

struct IpOptions {
  // Unset means the recognizer's own patterns, made fresh for this instance.
  std::optional<std::vector<PatternPtr>> patterns;
  std::optional<std::vector<std::string>> context;
  std::string supported_language = EntityRecognizer::kDefaultLanguage;
  std::string supported_entity = std::string(kIpEntity);
  std::string name = "IpRecognizer";
};

class IpRecognizer : public PatternRecognizer {
 public:
  explicit IpRecognizer(IpOptions options = {});

  // Drops a match that is not an address: IPv6 when it holds a colon, IPv4
  // otherwise. The all-zeros address `::` alone is dropped too.
  bool InvalidateResult(std::u32string_view matched) const override;

  // The default patterns and context words.
  static std::vector<PatternPtr> DefaultPatterns();
  static std::vector<std::string> DefaultContext();
};

}  // namespace zp::analysis::predefined

#endif  // ZP_CORE_ANALYSIS_PREDEFINED_IP_RECOGNIZER_H_
