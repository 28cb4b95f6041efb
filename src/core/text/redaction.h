// Keeps secrets out of log lines and error messages: an API key, and the
// parts of a service address that may carry credentials.
#ifndef ZP_CORE_TEXT_REDACTION_H_
#define ZP_CORE_TEXT_REDACTION_H_

#include <string>
#include <string_view>
#include <vector>

namespace zp::text {

inline constexpr std::string_view kRedacted = "[REDACTED]";

// Pieces of a secret shorter than this are not redacted on their own: they
// would hide ordinary words of a message and reveal little.
inline constexpr size_t kMinFragmentLength = 6;

// Returns the forms in which `secret` (UTF-8) can appear in a message: as it
// is, stripped, escaped the way Python's repr, ascii and JSON write it (as
// text and as bytes), and its white-space-separated pieces. Longest first.
std::vector<std::string> SecretForms(std::string_view secret);

// Returns `message` with every form of every secret replaced by kRedacted.
// Empty secrets are ignored.
std::string Redact(std::string_view message, const std::vector<std::string>& secrets);

// Returns `url` without user information, query string and fragment: the
// address as it may be logged.
std::string AddressForLog(std::string_view url);

// Returns the parts of `url` that AddressForLog leaves out (user information,
// query string, fragment), each with its delimiter; empty ones omitted.
std::vector<std::string> AddressSecrets(std::string_view url);

}  // namespace zp::text

#endif  // ZP_CORE_TEXT_REDACTION_H_
