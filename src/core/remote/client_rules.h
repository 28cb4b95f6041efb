// How the remote recognizers set up their HTTP clients and requests: the
// trust of a TLS connection, the pair of a client certificate and key, the
// headers of a JSON request, the values that count as secrets, and what may
// be logged of the client's own lines about our requests.
#ifndef ZP_CORE_REMOTE_CLIENT_RULES_H_
#define ZP_CORE_REMOTE_CLIENT_RULES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zp::remote {

// The message of the error for half a pair of client certificate and key.
inline constexpr char kIncompleteCertificatePair[] =
    "Both 'client_cert_path' and 'client_key_path' must be provided together for mTLS "
    "authentication.";

// An optional argument as the caller gave it (a path, the headers, the
// entity types): whether it was given at all (not None), and whether it is
// empty (false by Python's truth test).
struct Argument {
  bool present = false;
  bool empty = false;

  // Whether the argument counts as given: present and not empty. An empty one
  // stands for none, so the default takes its place.
  bool given() const { return present && !empty; }
};

// Returns whether a certificate path and a key path are half a pair. An empty
// path counts as none, so an empty one beside a real one is half a pair too:
// it would silently turn mutual TLS off.
bool IsHalfCertificatePair(Argument cert, Argument key);

// What a client verifies the server against.
enum class TlsTrust {
  kDefault,        // the client's own default
  kCaFile,         // a context of the given CA file
  kDefaultContext  // a context of the client's default trust, to take a client pair
};

struct TlsPlan {
  TlsTrust trust = TlsTrust::kDefault;
  bool load_client_pair = false;  // load the certificate and key into that context
};

// Returns the TLS set-up for the paths given: the CA file when given, else a
// context of the default trust when a client certificate is given. The pair
// goes into the context, as the client's own certificate argument is
// deprecated.
TlsPlan PlanTls(bool ca_given, bool cert_given, bool key_given);

// The header the client adds to a JSON body, and its value.
inline constexpr std::string_view kContentTypeHeader = "Content-Type";
inline constexpr std::string_view kJsonContentType = "application/json";

// Returns whether a JSON request with headers named `names` (UTF-8) needs
// kContentTypeHeader: when none of them is that name in any case.
bool NeedsJsonContentType(const std::vector<std::string>& names);

// Returns the values, among a request's header values, that are redacted from
// messages: each of at least text::kMinFragmentLength bytes. The key of a service
// travels in one; short values ("1", "en") are no key, and would cut into
// every address.
std::vector<std::string> HeaderSecrets(std::vector<std::string> values);

// A log record of the asynchronous client, sent while one of our requests is.
struct ClientLogRecord {
  std::string_view logger;               // the logger's name
  std::optional<std::string_view> text;  // its message, when a str
  std::optional<size_t> arguments;       // how many arguments, when a tuple
  bool status_is_integer = false;        // whether the fourth argument is an int
};

// What becomes of such a record.
enum class ClientLogLine {
  kAsIs,
  kNameOnly,        // the message becomes kHeadersTrace, without arguments
  kStandardPhrase,  // the fifth argument becomes the status's standard phrase
  kDropped,
};

// The start of the message of httpcore's line about an answer's headers.
inline constexpr std::string_view kHeadersTrace = "receive_response_headers.complete";

// Returns what becomes of `record`. The server's reason phrase may echo the
// key or the text: httpx's request line takes the standard phrase instead and
// is dropped when not of its known shape (a status and four more arguments);
// httpcore's line of the answer's headers keeps its name only.
ClientLogLine QuietClientLine(const ClientLogRecord& record);

}  // namespace zp::remote

#endif  // ZP_CORE_REMOTE_CLIENT_RULES_H_
