/*
 * Finds every textual form a secret may take in a message and replaces each with kRedacted.
 * SecretForms expands one secret: its raw bytes, the stripped text and long white-space pieces,
 * each put through Escaped in four modes, with and without quote escaping. Redact merges the forms
 * of all secrets and scans the message left to right, longest form first. Split breaks a URL into
 * parts; AddressForLog keeps the loggable ones, and AddressSecrets returns the others, delimited,
 * for Redact.
 */
#include "text/redaction.h"

#include <algorithm>
#include <cstdio>

#include "text/char_tests.h"
#include "text/code_points.h"

namespace zp::text {
namespace {

std::string Hex(const char* format, unsigned v) {
  // 16 bytes hold the longest output, "\U" plus eight hex digits and the terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// How Python's repr writes one ASCII code point, quote handling aside.
bool AppendAsciiEscape(std::string& out, char32_t c) {
  // Returns false only for non-ASCII code points, leaving those to the caller's mode.
  switch (c) {
    case U'\\':
      out += "\\\\";
      return true;
    case U'\n':
      out += "\\n";
      return true;
    case U'\r':
      out += "\\r";
      return true;
    case U'\t':
      out += "\\t";
      return true;
    default:
      break;
  }
  // Other control characters and DEL become \xNN, for example 0x07 as "\x07".
  if (c < 0x20 || c == 0x7F) {
    out += Hex("\\x%02x", static_cast<unsigned>(c));
    return true;
  }
  if (c < 0x80) {
    out += static_cast<char>(c);
    return true;
  }
  return false;
}

enum class NonAscii { kRaw, kAscii, kBytes, kJson };

std::string Escaped(std::u32string_view text, NonAscii mode, bool escape_quote) {
  std::string out;
  for (char32_t c : text) {
    // JSON mode handles every code point itself and ignores escape_quote; the other modes share
    // the ASCII escaping below.
    if (mode == NonAscii::kJson) {
      if (c == U'"') {
        out += "\\\"";
      } else if (c == U'\b') {
        out += "\\b";
      } else if (c == U'\f') {
        out += "\\f";
      } else if (c == U'\\' || c == U'\n' || c == U'\r' || c == U'\t') {
        AppendAsciiEscape(out, c);
      } else if (c < 0x20 || c >= 0x7F) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
          const unsigned v = static_cast<unsigned>(c) - 0x10000;
          out += Hex("\\u%04x", 0xD800 + (v >> 10));
          out += Hex("\\u%04x", 0xDC00 + (v & 0x3FF));
        } else {
          out += Hex("\\u%04x", static_cast<unsigned>(c) & 0xFFFF);
        }
      } else {
        out += static_cast<char>(c);
      }
      continue;
    }
    // The escaped quote gives the single-quoted repr form; SecretForms asks for both variants.
    if (escape_quote && c == U'\'') {
      out += "\\'";
      continue;
    }
    if (AppendAsciiEscape(out, c)) continue;
    switch (mode) {
      case NonAscii::kRaw:
        out += ToUtf8(std::u32string_view(&c, 1));
        break;
      case NonAscii::kAscii:
        if (c < 0x100) {
          out += Hex("\\x%02x", static_cast<unsigned>(c));
        } else if (c < 0x10000) {
          out += Hex("\\u%04x", static_cast<unsigned>(c));
        } else {
          out += Hex("\\U%08x", static_cast<unsigned>(c));
        }
        break;
      case NonAscii::kBytes:
        // Writes each UTF-8 byte, as a bytes repr shows it: é becomes "\xc3\xa9".
        for (unsigned char b : ToUtf8(std::u32string_view(&c, 1))) {
          out += Hex("\\x%02x", b);
        }
        break;
      case NonAscii::kJson:
        break;
    }
  }
  return out;
}

std::u32string_view Strip(std::u32string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::string> SecretForms(std::string_view secret) {
  std::vector<std::string> forms;
  // An empty secret yields no forms, which is how Redact ignores it.
  if (secret.empty()) return forms;
  const std::u32string cps = FromUtf8(secret);
  // The bytes exactly as given come first, before any UTF-8 decoding replaces malformed bytes.
  forms.emplace_back(secret);
  std::vector<std::u32string_view> texts = {cps, Strip(cps)};
  size_t i = 0;
  while (i < cps.size()) {
    while (i < cps.size() && IsSpace(cps[i])) ++i;
    const size_t begin = i;
    while (i < cps.size() && !IsSpace(cps[i])) ++i;
    // Only pieces of at least kMinFragmentLength code points count: "abc defghij" adds "defghij"
    // but not "abc".
    if (i - begin >= kMinFragmentLength) {
      texts.push_back(std::u32string_view(cps).substr(begin, i - begin));
    }
  }
  for (std::u32string_view t : texts) {
    if (t.empty()) continue;
    forms.push_back(ToUtf8(t));
    for (NonAscii mode : {NonAscii::kRaw, NonAscii::kAscii, NonAscii::kBytes, NonAscii::kJson}) {
      forms.push_back(Escaped(t, mode, false));
      forms.push_back(Escaped(t, mode, true));
    }
  }
  // Sorting by length and then by value puts equal strings next to each other, so unique can drop
  // the duplicates.
  std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  std::erase_if(forms, [](const std::string& f) { return f.empty(); });
  return forms;
}

std::string Redact(std::string_view message, const std::vector<std::string>& secrets) {
  std::vector<std::string> forms;
  for (const auto& s : secrets) {
    for (auto& f : SecretForms(s)) forms.push_back(std::move(f));
  }
  if (forms.empty()) return std::string(message);
  // Merging the forms of several secrets breaks the length order, so the list is sorted again. At
  // a given position the longest form then wins over any form that is its prefix.
  std::stable_sort(forms.begin(), forms.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string out;
  size_t i = 0;
  while (i < message.size()) {
    bool hit = false;
    for (const auto& f : forms) {
      // substr clamps at the message's end, so a form longer than what remains cannot match.
      if (message.substr(i, f.size()) == f) {
        out += kRedacted;
        i += f.size();
        hit = true;
        break;
      }
    }
    // With no match, one byte is copied and the scan moves on; each position is tested against
    // every form.
    if (!hit) out += message[i++];
  }
  return out;
}

namespace {

struct UrlParts {
  std::string_view head;      // scheme and "://", when present
  std::string_view userinfo;  // without "@"
  std::string_view rest;      // host, port and path
  std::string_view query;     // without "?"
  std::string_view fragment;  // without "#"
};

UrlParts Split(std::string_view url) {
  UrlParts p;
  const size_t hash = url.find('#');
  if (hash != std::string_view::npos) {
    p.fragment = url.substr(hash + 1);
    url = url.substr(0, hash);
  }
  const size_t question = url.find('?');
  if (question != std::string_view::npos) {
    p.query = url.substr(question + 1);
    url = url.substr(0, question);
  }
  const size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    p.head = url.substr(0, scheme + 3);
    url = url.substr(scheme + 3);
    const size_t slash = url.find('/');
    // Without a slash the whole remainder is searched. rfind keeps an "@" inside a password within
    // the userinfo.
    const size_t at = url.substr(0, slash).rfind('@');
    if (at != std::string_view::npos) {
      p.userinfo = url.substr(0, at);
      url = url.substr(at + 1);
    }
  }
  p.rest = url;
  return p;
}

}  // namespace

std::string AddressForLog(std::string_view url) {
  const UrlParts p = Split(url);
  std::string out;
  out.reserve(p.head.size() + p.rest.size());
  out.append(p.head).append(p.rest);
  return out;
}

std::vector<std::string> AddressSecrets(std::string_view url) {
  const UrlParts p = Split(url);
  std::vector<std::string> out;
  // With their delimiters, so that a short part does not hide every equal
  // piece of a message.
  auto add = [&out](std::string_view before, std::string_view part, std::string_view after) {
    if (part.empty()) return;
    std::string s;
    s.reserve(before.size() + part.size() + after.size());
    s.append(before).append(part).append(after);
    out.push_back(std::move(s));
  };
  // For the example above this gives "u:p@", "?q=1" and "#f".
  add("", p.userinfo, "@");
  add("?", p.query, "");
  add("#", p.fragment, "");
  return out;
}

}  // namespace zp::text
