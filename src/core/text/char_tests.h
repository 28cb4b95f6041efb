// Tests of single code points that every area shares, each written once here:
// the ASCII classes, hexadecimal digits, and white space exactly as Python's
// `str.isspace` has it. Header only: scans call them per code point.
#ifndef ZP_CORE_TEXT_CHAR_TESTS_H_
#define ZP_CORE_TEXT_CHAR_TESTS_H_

namespace zp::text {

constexpr bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool IsAsciiLower(char32_t c) { return c >= U'a' && c <= U'z'; }
constexpr bool IsAsciiUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
constexpr bool IsAsciiAlpha(char32_t c) { return IsAsciiLower(c) || IsAsciiUpper(c); }
constexpr bool IsAsciiAlnum(char32_t c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }

// Returns whether `c` is an ASCII letter, digit or "_": what `\w` matches
// within ASCII under every flag.
constexpr bool IsAsciiWordChar(char32_t c) { return IsAsciiAlnum(c) || c == U'_'; }

// Returns whether `c` is an ASCII hexadecimal digit of either case.
constexpr bool IsHexDigit(char32_t c) {
  return IsAsciiDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// Returns whether `c` is white space for Python's `str.isspace`.
constexpr bool IsSpace(char32_t c) {
  if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
  switch (c) {
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace zp::text

#endif  // ZP_CORE_TEXT_CHAR_TESTS_H_
