#include "remote/request_body.h"

#include <cstdio>

namespace zp::remote {
namespace {

void AppendEscape(std::string& out, unsigned unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", unit & 0xFFFFu);
  out += buf;
}

}  // namespace

std::string JsonString(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char32_t c : text) {
    switch (c) {
      case U'"':
        out += "\\\"";
        break;
      case U'\\':
        out += "\\\\";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\r':
        out += "\\r";
        break;
      case U'\t':
        out += "\\t";
        break;
      case U'\b':
        out += "\\b";
        break;
      case U'\f':
        out += "\\f";
        break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          out += static_cast<char>(c);
        } else if (c > 0x10FFFF) {
          AppendEscape(out, 0xFFFD);
        } else if (c >= 0x10000) {
          const unsigned v = static_cast<unsigned>(c) - 0x10000;
          AppendEscape(out, 0xD800 + (v >> 10));
          AppendEscape(out, 0xDC00 + (v & 0x3FF));
        } else {
          AppendEscape(out, static_cast<unsigned>(c));
        }
    }
  }
  out += '"';
  return out;
}

std::string NerRequestBody(std::u32string_view text) {
  return "{\"text\": " + JsonString(text) + "}";
}

std::string ProsaRequestBody(std::u32string_view text) {
  return "{\"version\": \"v2\", \"text\": " + JsonString(text) + "}";
}

}  // namespace zp::remote
