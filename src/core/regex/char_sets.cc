#include "regex/char_sets.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "regex/python_dialect.h"
#include "regex/python_flags.h"
#include "regex/regex.h"

namespace zp::regex {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
// Every letter that has another case lies below this bound, so the code points
// a literal matches without regard to case are looked for below it only.
constexpr char32_t kCasedBound = 0x20000;

// Code points [0, end) as a subject; surrogates, which a subject may not
// hold, stand in as U+FFFD.
std::u32string CodePointsBelow(char32_t end) {
  std::u32string all(end, U'\0');
  for (char32_t c = 0; c < end; ++c) all[c] = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
  return all;
}

// One bit per code point: whether the class expression matches it.
class CodePointSet {
 public:
  explicit CodePointSet(std::u32string_view class_expression)
      : bits_((kLastCodePoint + 64) / 64, 0) {
    const auto compiled = Regex::Compile(class_expression, 0);
    const std::u32string all = CodePointsBelow(kLastCodePoint + 1);
    compiled->ForEachMatch(all, [&](const text::Span& s) {
      for (int64_t i = s.start; i < s.end; ++i) {
        const char32_t c = all[static_cast<size_t>(i)];
        if (c == static_cast<char32_t>(i)) bits_[c / 64] |= uint64_t{1} << (c % 64);
      }
    });
  }
  bool Has(char32_t c) const { return c <= kLastCodePoint && ((bits_[c / 64] >> (c % 64)) & 1); }

 private:
  std::vector<uint64_t> bits_;
};

}  // namespace

namespace internal {

bool IsWordCharBeyondAscii(char32_t c, uint32_t flags) {
  if (flags & kAscii) return false;
  static const CodePointSet words(U"\\w+");
  return words.Has(c);
}

bool IsDigitCharBeyondAscii(char32_t c, uint32_t flags) {
  if (flags & kAscii) return false;
  static const CodePointSet digits(U"\\d+");
  return digits.Has(c);
}

}  // namespace internal

const std::u32string& LiteralMatches(char32_t c, uint32_t flags) {
  flags &= kIgnoreCase | kAscii;
  static std::mutex mutex;
  static auto* cache = new std::map<std::pair<char32_t, uint32_t>, std::u32string>();
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, inserted] = cache->try_emplace({c, flags});
  if (!inserted) return it->second;
  std::u32string& matches = it->second;
  if (!(flags & kIgnoreCase)) {
    matches.assign(1, c);
    return matches;
  }
  static const std::u32string cased = CodePointsBelow(kCasedBound);
  const auto literal = Regex::Compile(EscapeLiteral(std::u32string_view(&c, 1)), flags);
  literal->ForEachMatch(cased, [&](const text::Span& s) {
    const char32_t m = cased[static_cast<size_t>(s.start)];
    if (m == static_cast<char32_t>(s.start)) matches.push_back(m);
  });
  // Beyond the bound a literal only matches itself.
  if (!std::binary_search(matches.begin(), matches.end(), c)) {
    matches.insert(std::lower_bound(matches.begin(), matches.end(), c), c);
  }
  return matches;
}

}  // namespace zp::regex
