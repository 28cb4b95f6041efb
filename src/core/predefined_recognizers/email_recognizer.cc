/*
 * Checks a matched e-mail address beyond what the regex allows. EmailRecognizer builds a
 * PatternRecognizer from its options, filling unset ones with DefaultPatterns and DefaultContext.
 * ValidateResult then passes each match to IsPlausibleEmail, which splits at the single '@',
 * bounds the lengths, checks every dot-separated host label with IsHostLabel, and requires an
 * all-letter top-level label of at least two characters.
 */
#include "predefined_recognizers/email_recognizer.h"

#include "predefined_recognizers/recognizer_support.h"
#include "text/char_tests.h"

namespace zp::analysis::predefined {
namespace {

bool IsHostLabel(std::u32string_view label) {
  if (label.empty() || label.size() > 63) return false;
  if (label.front() == U'-' || label.back() == U'-') return false;
  for (char32_t c : label) {
    if (!text::IsAsciiAlnum(c) && c != U'-') return false;
  }
  return true;
}

}  // namespace

bool IsPlausibleEmail(std::u32string_view address) {
  const size_t at = address.find(U'@');
  if (at == std::u32string_view::npos || address.find(U'@', at + 1) != std::u32string_view::npos) {
    return false;
  }
  const std::u32string_view local = address.substr(0, at);
  const std::u32string_view host = address.substr(at + 1);
  if (local.empty() || local.size() > 64 || address.size() > 254) return false;
  if (local.front() == U'.' || local.back() == U'.' || local.find(U"..") != local.npos) {
    return false;
  }
  const size_t last_dot = host.rfind(U'.');
  // A host with no dot, such as "user@localhost", is rejected here.
  if (last_dot == std::u32string_view::npos) return false;
  size_t begin = 0;
  // Each label is checked in turn; "a..b" or a trailing dot yields an empty label, which
  // IsHostLabel rejects.
  while (true) {
    const size_t dot = host.find(U'.', begin);
    const std::u32string_view label =
        host.substr(begin, dot == host.npos ? host.npos : dot - begin);
    if (!IsHostLabel(label)) return false;
    if (dot == host.npos) break;
    begin = dot + 1;
  }
  const std::u32string_view tld = host.substr(last_dot + 1);
  if (tld.size() < 2) return false;
  for (char32_t c : tld) {
    if (!text::IsAsciiAlpha(c)) return false;
  }
  return true;
}

EmailRecognizer::EmailRecognizer(EmailOptions options)
    : PatternRecognizer(
          internal::ToPatternOptions(std::move(options), &DefaultPatterns, &DefaultContext)) {}

std::vector<PatternPtr> EmailRecognizer::DefaultPatterns() {
  // Local part: word characters and the other atom characters of RFC 5322, in
  // dot-separated pieces; host: dot-separated labels ending in a letter TLD.
  return {std::make_shared<Pattern>("Email (medium)",
                                    "[\\w!#$%&'*+/=?^`{|}~-]+(?:\\.[\\w!#$%&'*+/=?^`{|}~-]+)*"
                                    "@(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z]{2,24}\\b",
                                    0.5)};
}

std::vector<std::string> EmailRecognizer::DefaultContext() {
  return {"email", "e-mail", "mail", "address", "contact", "surel", "alamat"};
}

std::optional<bool> EmailRecognizer::ValidateResult(std::u32string_view matched) const {
  // The result is always true or false, never nullopt.
  return IsPlausibleEmail(matched);
}

}  // namespace zp::analysis::predefined
