#include "text/code_points.h"

namespace zp::text {

std::u32string FromUtf8(std::string_view utf8, EncodedSurrogate surrogate) {
  std::u32string out;
  out.reserve(utf8.size());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3;
      cp = b0 & 0x07;
    } else {
      extra = -1;
      cp = 0;
    }
    bool ok = extra > 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + k >= n) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok || cp > 0x10FFFF) {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    // An encoded surrogate is one code point of a Python string (written by
    // the "surrogatepass" handler): one code point, so offsets stay aligned.
    if (IsSurrogate(cp) && surrogate == EncodedSurrogate::kReplace) cp = kReplacementCharacter;
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  // Sized first, so that the loop writes through a pointer: pushing each
  // byte was most of the cost on texts that are mostly ASCII.
  const auto invalid = [](char32_t c) { return IsSurrogate(c) || c > 0x10FFFF; };
  size_t size = 0;
  for (char32_t c : text) {
    // The replacement character takes three bytes.
    size += invalid(c) ? 3 : 1 + (c >= 0x80) + (c >= 0x800) + (c >= 0x10000);
  }
  std::string out(size, '\0');
  char* p = out.data();
  for (char32_t c : text) {
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      continue;
    }
    if (invalid(c)) c = kReplacementCharacter;
    if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (c >> 12));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (c >> 18));
      *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string ToValidUtf8(std::string_view utf8) { return ToUtf8(FromUtf8(utf8)); }

void ReplaceInvalidCodePoints(std::u32string& text) {
  // Without a branch, so that the loop runs on whole vectors of code points.
  char32_t* p = text.data();
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = p[i];
    const bool invalid = (c - 0xD800u) < 0x800u || c > 0x10FFFFu;
    p[i] = invalid ? kReplacementCharacter : c;
  }
}

}  // namespace zp::text
