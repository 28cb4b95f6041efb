#include "text/char_tests.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>

namespace zp::text {
namespace {

// Each ASCII test agrees with <cctype> in the "C" locale on ASCII and holds
// for no code point beyond it.
TEST(CharTestsTest, AsciiTestsAgreeWithCTypeOverAllCodePoints) {
  const struct {
    const char* name;
    bool (*test)(char32_t);
    int (*ctype)(int);
  } cases[] = {
      {"digit", IsAsciiDigit, std::isdigit}, {"lower", IsAsciiLower, std::islower},
      {"upper", IsAsciiUpper, std::isupper}, {"alpha", IsAsciiAlpha, std::isalpha},
      {"alnum", IsAsciiAlnum, std::isalnum}, {"hex", IsHexDigit, std::isxdigit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
      const bool expected = cp < 0x80 && c.ctype(static_cast<int>(cp)) != 0;
      if (c.test(cp) != expected) {
        ADD_FAILURE() << "differs at U+" << std::hex << static_cast<uint32_t>(cp);
      }
    }
  }
}

}  // namespace
}  // namespace zp::text
