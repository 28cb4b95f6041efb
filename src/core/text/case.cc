/*
 * Lower-cases one code point by range tests. Each range is a script block whose capitals sit
 * either at a fixed distance from their lower case or at alternating positions of case pairs.
 * Lower() applies this per code point and adds U+0307 after U+0130, so its output is longer than
 * the input by one for each U+0130.
 */
#include "text/case.h"

namespace zp::text {

char32_t LowerCodePoint(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x130) return U'i';
  // Latin Extended-A: upper case at even (or odd) positions of pairs.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
  // In these ranges the capital is the odd code point, for example 0x139 to 0x13A.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
  // Maps 0x400–0x40F to 0x450–0x45F.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x1E00 && c <= 0x1E95) return (c % 2 == 0) ? c + 1 : c;  // Latin Extended Additional
  if (c == 0x1E9E) return 0xDF;
  if (c >= 0x1EA0 && c <= 0x1EFF) return (c % 2 == 0) ? c + 1 : c;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;  // full-width Latin
  return c;
}

std::u32string Lower(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    out.push_back(LowerCodePoint(c));
    if (c == 0x130) out.push_back(0x307);
  }
  return out;
}

}  // namespace zp::text
