#include "nlp/lower_case.h"

namespace zp::nlp {
namespace {

constexpr char32_t kDottedCapitalI = 0x0130;
constexpr char32_t kCombiningDotAbove = 0x0307;
constexpr char32_t kRightSingleQuote = 0x2019;

// Returns the simple lower-case mapping of `c` (not the dotted capital I).
char32_t LowerOne(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
  if (c < 0x100) return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c;
  if (c < 0x180) {
    // Latin Extended-A pairs capitals with the next code point, in three runs
    // of different parity; U+0178 maps back into Latin-1.
    if (c <= 0x0137 || (c >= 0x014A && c <= 0x0177)) return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) {
      return (c % 2 == 1) ? c + 1 : c;
    }
    return c == 0x0178 ? 0x00FF : c;
  }
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return c + 0x20;
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  return c;
}

}  // namespace

void AppendLower(std::u32string_view text, std::u32string& out) {
  const size_t start = out.size();
  if (text.find(kDottedCapitalI) == std::u32string_view::npos) {
    // One code point per code point: size once, then write in place.
    out.resize(start + text.size());
    for (size_t i = 0; i < text.size(); ++i) out[start + i] = LowerOne(text[i]);
    return;
  }
  out.reserve(start + text.size() + 1);
  for (char32_t c : text) {
    if (c == kDottedCapitalI) {
      out.push_back(U'i');
      out.push_back(kCombiningDotAbove);
    } else {
      out.push_back(LowerOne(c));
    }
  }
}

std::u32string ToLower(std::u32string_view text) {
  std::u32string out;
  AppendLower(text, out);
  return out;
}

std::optional<std::string_view> LowerAsciiWord(std::u32string_view word, char* buffer,
                                               size_t capacity) {
  if (word.size() > capacity) return std::nullopt;
  for (size_t i = 0; i < word.size(); ++i) {
    char32_t c = word[i];
    if (c == kRightSingleQuote) c = U'\'';
    if (c >= 0x80) return std::nullopt;
    buffer[i] = static_cast<char>((c >= U'A' && c <= U'Z') ? c + 0x20 : c);
  }
  return std::string_view(buffer, word.size());
}

}  // namespace zp::nlp
