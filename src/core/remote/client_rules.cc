/*
 * Holds small, separate rules for setting up the remote recognizers' HTTP clients: the TLS trust
 * and whether a client pair is loaded, whether a JSON request still needs its Content-Type header,
 * which header values count as secrets, and what becomes of the client's own log records. Each
 * function works only on the flags, names or record it is given and returns a decision for the
 * caller to act on.
 */
#include "remote/client_rules.h"

#include <algorithm>
#include <utility>

#include "text/char_tests.h"
#include "text/redaction.h"

namespace zp::remote {
namespace {

// Python's str.lower() makes no other character into one of the ASCII
// letters of the name, so comparing ASCII case alone agrees with it here.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Only 'A'..'Z' are lowered. Every other byte, including each byte of a multi-byte UTF-8
  // character, must match exactly.
  auto lower = [](char c) { return text::IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; };
  // The sizes are compared first, because std::equal with three iterators would read past the end
  // of a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool IsHalfCertificatePair(Argument cert, Argument key) {
  // For example, a cert path "a.pem" beside a present but empty key gives the same presence but
  // different given() (true and false), so it is half a pair. Both absent, or both empty, is not.
  return cert.present != key.present || cert.given() != key.given();
}

TlsPlan PlanTls(bool ca_given, bool cert_given, bool key_given) {
  TlsPlan plan;
  if (ca_given) {
    plan.trust = TlsTrust::kCaFile;
  } else if (cert_given) {
    plan.trust = TlsTrust::kDefaultContext;
  }
  plan.load_client_pair = cert_given && key_given;
  return plan;
}

bool NeedsJsonContentType(const std::vector<std::string>& names) {
  return std::none_of(names.begin(), names.end(), [](const std::string& name) {
    return EqualsIgnoringAsciiCase(name, kContentTypeHeader);
  });
}

std::vector<std::string> HeaderSecrets(std::vector<std::string> values) {
  // A value shorter than text::kMinFragmentLength is removed, so only the longer values are
  // redacted.
  std::erase_if(values, [](const std::string& v) { return v.size() < text::kMinFragmentLength; });
  return values;
}

ClientLogLine QuietClientLine(const ClientLogRecord& record) {
  if (record.logger != "httpx") {
    // A record with no str message is kept as it is.
    return record.text && record.text->starts_with(kHeadersTrace) ? ClientLogLine::kNameOnly
                                                                  : ClientLogLine::kAsIs;
  }
  // A record whose arguments are not a tuple has `arguments` empty, which is not 5, so it is
  // dropped as well.
  if (record.arguments != 5 || !record.status_is_integer) return ClientLogLine::kDropped;
  return ClientLogLine::kStandardPhrase;
}

}  // namespace zp::remote
