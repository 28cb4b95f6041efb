// A half-open range of code-point offsets into a text: the unit every finding,
// URL span and regular-expression match is reported in.
#ifndef ZP_CORE_TEXT_SPAN_H_
#define ZP_CORE_TEXT_SPAN_H_

#include <cstdint>

namespace zp::text {

// Offsets count Unicode code points, start inclusive and end exclusive, which is
// how Python indexes a `str`.
struct Span {
  int64_t start = 0;
  int64_t end = 0;

  int64_t length() const { return end - start; }
  friend bool operator==(const Span&, const Span&) = default;
};

}  // namespace zp::text

#endif  // ZP_CORE_TEXT_SPAN_H_
