#include "regex/prefilter_expression.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "regex/python_flags.h"
#include "text/char_tests.h"

namespace zp::regex {
namespace {

constexpr char32_t kMaxCodePoint = 0x10ffff;
// The largest repeat count kept as written.
constexpr size_t kMaxCount = 4;

using Range = std::pair<char32_t, char32_t>;

// Thrown inside the writer when a construct is not widened; never escapes.
struct NotWidened {};

void AppendCodePoint(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kHex[c % 16]);
    c /= 16;
  } while (c != 0);
  out += "\\x{";
  out += digits;
  out += "}";
}

// Supersets of the Unicode-dependent classes: every code point above ASCII
// may belong to them.
const std::vector<Range>& WideDigits() {
  static const std::vector<Range> r = {{U'0', U'9'}, {0x80, kMaxCodePoint}};
  return r;
}
const std::vector<Range>& WideWord() {
  static const std::vector<Range> r = {
      {U'0', U'9'}, {U'A', U'Z'}, {U'_', U'_'}, {U'a', U'z'}, {0x80, kMaxCodePoint}};
  return r;
}
const std::vector<Range>& WideSpace() {
  static const std::vector<Range> r = {{0x09, 0x0d}, {0x1c, 0x20}, {0x80, kMaxCodePoint}};
  return r;
}
const std::vector<Range>& Everything() {
  static const std::vector<Range> r = {{0, kMaxCodePoint}};
  return r;
}
// What a set of non-ASCII code points may match without regard to case: the
// only ASCII letters with partners beyond ASCII are k (Kelvin sign) and s
// (long s); i and I are spelled out by the dialect translation.
const std::vector<Range>& CaselessWide() {
  static const std::vector<Range> r = {
      {U'K', U'K'}, {U'S', U'S'}, {U'k', U'k'}, {U's', U's'}, {0x80, kMaxCodePoint}};
  return r;
}

constexpr char32_t kDotlessI = 0x131;
constexpr char32_t kDottedI = 0x130;

// Non-ASCII code points that the system's patterns hold under a caseless
// flag and whose case partners are known: none but themselves, or for the
// dotless and dotted I, each other and i and I. A test holds this against the
// precise engine over every code point. Others widen to all of non-ASCII.
constexpr Range kKnownPartners[] = {
    {0x85, 0x85},          {0xa0, 0xa0},     {0xa3, 0xa3},     {0xa5, 0xa5},
    {kDottedI, kDotlessI}, {0x1680, 0x1680}, {0x2000, 0x200a}, {0x2028, 0x2029},
    {0x202f, 0x202f},      {0x205f, 0x205f}, {0x20ac, 0x20ac}, {0x3000, 0x3000},
};

bool PartnersKnown(Range r) {
  for (const Range& k : kKnownPartners) {
    if (r.first >= k.first && r.second <= k.second) return true;
  }
  return false;
}

bool HasIs(const Range& r) { return r.first <= kDotlessI && r.second >= kDottedI; }

class Writer {
 public:
  Writer(std::u32string_view p, uint32_t flags) : p_(p), caseless_(AnyCaseless(p, flags)) {}

  std::string Run() {
    while (i_ < p_.size()) Step();
    if (depth_ != 0) throw NotWidened{};
    return std::move(out_);
  }

 private:
  char32_t At(size_t k) const { return k < p_.size() ? p_[k] : U'\0'; }

  // Whether any part of the pattern matches without regard to case: then every
  // non-ASCII literal is widened, since its case partners may be anything.
  static bool AnyCaseless(std::u32string_view p, uint32_t flags) {
    if (flags & kIgnoreCase) return true;
    for (size_t k = 0; k + 2 < p.size(); ++k) {
      if (p[k] != U'(' || p[k + 1] != U'?') continue;
      for (size_t j = k + 2; j < p.size(); ++j) {
        const char32_t f = p[j];
        if (f == U'i') return true;
        if (f != U'm' && f != U's' && f != U'x' && f != U'u') break;
      }
    }
    return false;
  }

  void Step() {
    const char32_t c = p_[i_];
    // The dialect's spelling of `\d` (see python_dialect.cc): digits beyond
    // ASCII have no case partners, so the class stays narrow.
    constexpr std::u32string_view kDialectDigit = U"(?-i:[0-9]|[\\x{660}-\\x{10ffff}](?<=\\d))";
    if (p_.substr(i_).starts_with(kDialectDigit)) {
      EmitClass({{U'0', U'9'}, {0x660, kMaxCodePoint}}, false);
      i_ += kDialectDigit.size();
      return Quantifier();
    }
    switch (c) {
      case U'\\':
        return Escape();
      case U'[':
        return Class();
      case U'(':
        return OpenGroup();
      case U')':
        if (depth_ == 0) throw NotWidened{};
        --depth_;
        out_ += ')';
        ++i_;
        return Quantifier();
      case U'^':
      case U'$':
        ++i_;
        return Dropped();
      case U'.':
        out_ += '.';
        ++i_;
        return Quantifier();
      case U'|':
        out_ += '|';
        ++i_;
        return;
      case U'*':
      case U'+':
      case U'?':
      case U'{':
        throw NotWidened{};  // a quantifier with nothing before it
      default:
        Literal(c);
        ++i_;
        return Quantifier();
    }
  }

  static size_t Number(std::u32string_view digits) {
    size_t n = 0;
    for (char32_t d : digits) n = std::min<size_t>(n * 10 + (d - U'0'), 1u << 20);
    return n;
  }

  // After a dropped assertion nothing may be quantified: `x\b{2}` would lose
  // its meaning.
  void Dropped() {
    const char32_t q = At(i_);
    if (q == U'*' || q == U'+' || q == U'?' || q == U'{') throw NotWidened{};
  }

  // Copies the quantifier at i_, if any; possessive forms are refused.
  void Quantifier() {
    const char32_t q = At(i_);
    if (q == U'*' || q == U'+' || q == U'?') {
      out_ += static_cast<char>(q);
      ++i_;
    } else if (q == U'{') {
      size_t k = i_ + 1;
      const size_t first = k;
      while (text::IsAsciiDigit(At(k))) ++k;
      if (k == first) {
        Literal(U'{');  // PCRE2 reads a brace that opens no bounds literally
        ++i_;
        return Quantifier();
      }
      if (At(k) == U',') {
        ++k;
        while (text::IsAsciiDigit(At(k))) ++k;
      }
      if (At(k) != U'}') {
        Literal(U'{');
        ++i_;
        return Quantifier();
      }
      // Large counts make the scanner's compile slow; a lower bound that is
      // no higher and no upper bound keep every match.
      const std::u32string_view bounds = p_.substr(first, k - first);
      const size_t comma = bounds.find(U',');
      const size_t low = Number(bounds.substr(0, comma));
      const bool bounded = comma == std::u32string_view::npos || comma + 1 < bounds.size();
      const size_t high =
          comma == std::u32string_view::npos ? low : Number(bounds.substr(comma + 1));
      if (high > kMaxCount || (!bounded && low > kMaxCount)) {
        out_ += '{';
        out_ += std::to_string(std::min(low, kMaxCount));
        out_ += ",}";
      } else {
        out_.append(p_.begin() + i_, p_.begin() + k + 1);
      }
      i_ = k + 1;
    } else {
      return;
    }
    if (At(i_) == U'?') {
      out_ += '?';  // lazy: the spans matched at all are the same
      ++i_;
    } else if (At(i_) == U'+') {
      throw NotWidened{};
    }
  }

  void Literal(char32_t c) {
    if (c < 0x80) {
      if (caseless_ && text::IsAsciiAlpha(c)) {
        std::vector<Range> partners = {{c, c}};
        AddCasePartners(partners);
        return EmitClass(partners, false);
      }
      if (text::IsAsciiAlnum(c)) {
        out_ += static_cast<char>(c);
      } else {
        AppendCodePoint(out_, c);
      }
      return;
    }
    if (!caseless_ || PartnersKnown({c, c})) {
      if (!HasIs({c, c})) return AppendCodePoint(out_, c);
      return EmitClass({{U'I', U'I'}, {U'i', U'i'}, {kDottedI, kDotlessI}}, false);
    }
    EmitClass(CaselessWide(), false);
  }

  // Adds what the ASCII letters of `ranges` match without regard to case: the
  // other case, and the Kelvin sign and long s beside k and s.
  static void AddCasePartners(std::vector<Range>& ranges) {
    const size_t n = ranges.size();
    for (size_t r = 0; r < n; ++r) {
      for (char32_t k = ranges[r].first; k <= ranges[r].second && k < 0x80; ++k) {
        if (!text::IsAsciiAlpha(k)) continue;
        const char32_t other = k ^ 0x20;
        ranges.push_back({other, other});
        const char32_t lower = k | 0x20;
        if (lower == U'k') ranges.push_back({0x212a, 0x212a});
        if (lower == U's') ranges.push_back({0x17f, 0x17f});
      }
    }
  }

  void EmitClass(const std::vector<Range>& ranges, bool negated) {
    out_ += negated ? "[^" : "[";
    for (const auto& [lo, hi] : ranges) {
      AppendCodePoint(out_, lo);
      if (hi != lo) {
        out_ += '-';
        AppendCodePoint(out_, hi);
      }
    }
    out_ += ']';
  }

  // Reads `\x{...}` at i_ (the backslash); returns the code point.
  char32_t HexEscape() {
    if (At(i_ + 1) != U'x') throw NotWidened{};
    if (At(i_ + 2) != U'{') {
      if (text::IsHexDigit(At(i_ + 2)) && text::IsHexDigit(At(i_ + 3))) {
        const std::string hex = {static_cast<char>(At(i_ + 2)), static_cast<char>(At(i_ + 3))};
        i_ += 4;
        return static_cast<char32_t>(std::stoul(hex, nullptr, 16));
      }
      throw NotWidened{};
    }
    size_t k = i_ + 3;
    std::string hex;
    while (text::IsHexDigit(At(k))) hex += static_cast<char>(p_[k++]);
    if (At(k) != U'}' || hex.empty() || hex.size() > 6) throw NotWidened{};
    const auto value = static_cast<char32_t>(std::stoul(hex, nullptr, 16));
    if (value > kMaxCodePoint) throw NotWidened{};
    i_ = k + 1;
    return value;
  }

  // Returns the code point of a one-character escape such as `\n`, or of an
  // escaped punctuation mark; throws for every other escape.
  static char32_t SimpleEscape(char32_t e) {
    switch (e) {
      case U't':
        return U'\t';
      case U'n':
        return U'\n';
      case U'r':
        return U'\r';
      case U'f':
        return U'\f';
      case U'a':
        return 0x07;
      case U'e':
        return 0x1b;
      default:
        break;
    }
    if (e == U'\0' || text::IsAsciiAlnum(e)) throw NotWidened{};
    return e;
  }

  void Escape() {
    const char32_t e = At(i_ + 1);
    switch (e) {
      case U'b':
      case U'B':
      case U'A':
      case U'z':
      case U'Z':
        i_ += 2;
        return Dropped();
      case U'd':
        EmitClass(WideDigits(), false);
        break;
      case U'D':
        EmitClass({{U'0', U'9'}}, true);
        break;
      case U'w':
        EmitClass(WideWord(), false);
        break;
      case U'W':
        EmitClass({{U'0', U'9'}, {U'A', U'Z'}, {U'_', U'_'}, {U'a', U'z'}}, true);
        break;
      case U's':
        EmitClass(WideSpace(), false);
        break;
      case U'S':
        EmitClass(Everything(), false);
        break;
      case U'x':
        Literal(HexEscape());
        return Quantifier();
      default:
        Literal(SimpleEscape(e));
        break;
    }
    i_ += 2;
    Quantifier();
  }

  // Adds the members of the class escape at i_ to `ranges`; in a negated class
  // only escapes of single code points are taken.
  void ClassEscape(bool negated, std::vector<Range>& ranges) {
    const char32_t e = At(i_ + 1);
    if (e == U'x') {
      const char32_t c = HexEscape();
      ranges.push_back({c, c});
      return;
    }
    const std::vector<Range>* wide = nullptr;
    if (e == U'd') wide = &WideDigits();
    if (e == U'w') wide = &WideWord();
    if (e == U's') wide = &WideSpace();
    if (e == U'D' || e == U'W' || e == U'S') wide = &Everything();
    if (wide) {
      if (negated) throw NotWidened{};
      ranges.insert(ranges.end(), wide->begin(), wide->end());
      i_ += 2;
      return;
    }
    const char32_t c = SimpleEscape(e);
    ranges.push_back({c, c});
    i_ += 2;
  }

  // Reads one class member that can bound a range; returns false for a class
  // escape such as `\d`.
  bool RangeBound(char32_t* value) {
    const char32_t c = At(i_);
    if (c != U'\\') {
      *value = c;
      ++i_;
      return true;
    }
    const char32_t e = At(i_ + 1);
    if (e == U'x') {
      *value = HexEscape();
      return true;
    }
    if (e == U'd' || e == U'w' || e == U's' || e == U'D' || e == U'W' || e == U'S') return false;
    *value = SimpleEscape(e);
    i_ += 2;
    return true;
  }

  void Class() {
    ++i_;
    const bool negated = At(i_) == U'^';
    if (negated) ++i_;
    std::vector<Range> ranges;
    bool first = true;
    while (true) {
      if (i_ >= p_.size()) throw NotWidened{};
      const char32_t c = p_[i_];
      if (c == U']' && !first) break;
      first = false;
      if (c == U'[' && At(i_ + 1) == U':') throw NotWidened{};  // POSIX class
      char32_t lo = 0;
      if (!RangeBound(&lo)) {
        ClassEscape(negated, ranges);
        continue;
      }
      char32_t hi = lo;
      if (At(i_) == U'-' && At(i_ + 1) != U']') {
        ++i_;
        if (!RangeBound(&hi)) throw NotWidened{};
        if (hi < lo) throw NotWidened{};
      }
      ranges.push_back({lo, hi});
    }
    ++i_;
    if (ranges.empty()) throw NotWidened{};
    if (caseless_) {
      const bool wide = std::any_of(ranges.begin(), ranges.end(), [](const Range& r) {
        return r.second >= 0x80 && !PartnersKnown(r);
      });
      const bool is = std::any_of(ranges.begin(), ranges.end(), HasIs);
      if (negated) {
        // Case partners would take members out; only classes without letters
        // mean the same under any folding.
        const bool letters = std::any_of(ranges.begin(), ranges.end(), [](const Range& r) {
          for (char32_t k = r.first; k <= r.second && k < 0x80; ++k) {
            if (text::IsAsciiAlpha(k)) return true;
          }
          return false;
        });
        if (wide || letters || is) throw NotWidened{};
      } else if (wide) {
        ranges.insert(ranges.end(), CaselessWide().begin(), CaselessWide().end());
      } else if (is) {
        ranges.insert(ranges.end(), {{U'I', U'I'}, {U'i', U'i'}, {kDottedI, kDotlessI}});
      }
      if (!negated) AddCasePartners(ranges);
    }
    std::sort(ranges.begin(), ranges.end());
    EmitClass(ranges, negated);
    Quantifier();
  }

  // Returns the index just past the group that opens at `open`.
  size_t GroupEnd(size_t open) const {
    int level = 0;
    bool in_class = false;
    for (size_t k = open; k < p_.size(); ++k) {
      const char32_t c = p_[k];
      if (c == U'\\') {
        ++k;
        continue;
      }
      if (in_class) {
        if (c == U']') in_class = false;
        continue;
      }
      if (c == U'[') {
        in_class = true;
        if (At(k + 1) == U'^') ++k;
        if (At(k + 1) == U']') ++k;
      } else if (c == U'(') {
        ++level;
      } else if (c == U')' && --level == 0) {
        return k + 1;
      }
    }
    throw NotWidened{};
  }

  void OpenGroup() {
    if (At(i_ + 1) != U'?') {
      out_ += '(';
      ++depth_;
      ++i_;
      return;
    }
    const char32_t k = At(i_ + 2);
    if (k == U':') {
      out_ += "(?:";
      ++depth_;
      i_ += 3;
      return;
    }
    const bool lookbehind = k == U'<' && (At(i_ + 3) == U'=' || At(i_ + 3) == U'!');
    if (k == U'=' || k == U'!' || lookbehind) {
      i_ = GroupEnd(i_);
      return Dropped();
    }
    if (k == U'P' && At(i_ + 3) == U'<') {
      i_ = NameEnd(i_ + 4);
      out_ += '(';
      ++depth_;
      return;
    }
    if (k == U'<') {
      i_ = NameEnd(i_ + 3);
      out_ += '(';
      ++depth_;
      return;
    }
    // Inline flags: case and dot-all are the scanner's own; the rest is refused.
    size_t j = i_ + 2;
    std::string kept;
    // Case is widened by hand everywhere (see AnyCaseless), so only dot-all
    // stays.
    while (At(j) == U'i' || At(j) == U's' || At(j) == U'm' || At(j) == U'-') {
      if (At(j) == U's' || At(j) == U'-') kept += static_cast<char>(p_[j]);
      ++j;
    }
    if (j == i_ + 2 || (At(j) != U':' && At(j) != U')')) throw NotWidened{};
    if (!kept.empty() && kept.back() == '-') kept.pop_back();
    if (kept == "-") kept.clear();
    if (At(j) == U':') {
      out_ += "(?";
      out_ += kept;
      out_ += ':';
      ++depth_;
    } else {
      // A flag for the rest of the pattern: only at its very start, where
      // both engines read it the same way.
      if (i_ != 0) throw NotWidened{};
      if (!kept.empty()) {
        out_ += "(?";
        out_ += kept;
        out_ += ')';
      }
    }
    i_ = j + 1;
  }

  // Returns the index past the `>` that closes a group name starting at `k`.
  size_t NameEnd(size_t k) const {
    while (k < p_.size() && (text::IsAsciiAlnum(p_[k]) || p_[k] == U'_')) ++k;
    if (At(k) != U'>') throw NotWidened{};
    return k + 1;
  }

  std::u32string_view p_;
  size_t i_ = 0;
  int depth_ = 0;
  bool caseless_;
  std::string out_;
};

}  // namespace

std::optional<std::string> PrefilterExpression(std::u32string_view translated, uint32_t flags) {
  if (flags & (kVerbose | kLocale)) return std::nullopt;
  try {
    return Writer(translated, flags).Run();
  } catch (const NotWidened&) {
    return std::nullopt;
  }
}

}  // namespace zp::regex
