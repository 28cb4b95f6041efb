// The flag values of Python's `re` module, which is the dialect every pattern of
// the system is written in and the unit callers pass `regex_flags` in.
#ifndef ZP_CORE_REGEX_PYTHON_FLAGS_H_
#define ZP_CORE_REGEX_PYTHON_FLAGS_H_

#include <cstdint>

namespace zp::regex {

inline constexpr uint32_t kIgnoreCase = 2;
inline constexpr uint32_t kLocale = 4;
inline constexpr uint32_t kMultiline = 8;
inline constexpr uint32_t kDotAll = 16;
inline constexpr uint32_t kUnicode = 32;
inline constexpr uint32_t kVerbose = 64;
inline constexpr uint32_t kAscii = 256;

// The flags pattern recognizers match with unless told otherwise.
inline constexpr uint32_t kDefaultRecognizerFlags = kDotAll | kMultiline | kIgnoreCase;

}  // namespace zp::regex

#endif  // ZP_CORE_REGEX_PYTHON_FLAGS_H_
