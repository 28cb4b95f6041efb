// Turns fuzzer bytes into inputs of the core: text as code points (mostly
// UTF-8, with an escape for any code point, surrogates included) and small
// choices taken from the front of the data.
#ifndef ZP_TESTS_FUZZ_FUZZ_INPUT_H_
#define ZP_TESTS_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zp::fuzz {

// Stops the run in a way the fuzzer reports as a crash, with the property
// that failed; never prints the input.
#define ZP_FUZZ_CHECK(cond)                                                         \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      __builtin_printf("property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Returns the next byte, or 0 when the data is used up.
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // Returns the rest of the data as code points. Valid UTF-8 sequences give
  // their code point; 0xFF followed by three bytes gives that value modulo
  // 0x110000 (surrogates included); any other byte stands for itself.
  std::u32string Text() {
    std::u32string out;
    while (pos_ < size_) {
      const uint8_t b = data_[pos_];
      if (b == 0xFF && pos_ + 3 < size_) {
        const uint32_t v =
            (uint32_t{data_[pos_ + 1]} << 16) | (uint32_t{data_[pos_ + 2]} << 8) | data_[pos_ + 3];
        out.push_back(static_cast<char32_t>(v % 0x110000));
        pos_ += 4;
        continue;
      }
      const int len = b < 0x80         ? 1
                      : (b >> 5) == 6  ? 2
                      : (b >> 4) == 14 ? 3
                      : (b >> 3) == 30 ? 4
                                       : 0;
      if (len > 1 && pos_ + len <= size_) {
        uint32_t v = b & (0x7F >> len);
        bool ok = true;
        for (int i = 1; i < len; ++i) {
          const uint8_t c = data_[pos_ + i];
          ok = ok && (c >> 6) == 2;
          v = (v << 6) | (c & 0x3F);
        }
        if (ok && v < 0x110000) {
          out.push_back(static_cast<char32_t>(v));
          pos_ += len;
          continue;
        }
      }
      out.push_back(static_cast<char32_t>(b));
      ++pos_;
    }
    return out;
  }

  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(data_ + pos_), size_ - pos_};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace zp::fuzz

#endif  // ZP_TESTS_FUZZ_FUZZ_INPUT_H_
