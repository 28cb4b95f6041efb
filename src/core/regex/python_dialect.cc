#include "regex/python_dialect.h"

#include <stdexcept>
#include <vector>

#include "regex/python_flags.h"
#include "text/char_tests.h"

namespace zp::regex {
namespace {

// The members of `str.isspace`, written as the body of a PCRE2 class.
constexpr std::u32string_view kPythonSpaceRanges =
    U"\\t\\n\\x0b\\f\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}"
    U"\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}";
// What a case-insensitive `i` matches in Python: i, I, dotless i, dotted I.
constexpr std::u32string_view kCaselessI = U"iI\\x{131}\\x{130}";

constexpr char32_t kDotlessI = 0x131;
constexpr char32_t kDottedI = 0x130;

bool IsILike(char32_t c) { return c == U'i' || c == U'I' || c == kDotlessI || c == kDottedI; }

[[noreturn]] void Unsupported(const char* what) {
  throw std::invalid_argument(std::string("unsupported regular expression construct: ") + what);
}

class Translator {
 public:
  Translator(std::u32string_view pattern, uint32_t flags)
      : p_(pattern), verbose_(flags & kVerbose), ascii_(flags & kAscii) {
    caseless_.push_back((flags & kIgnoreCase) != 0);
  }

  std::u32string Run() {
    out_.reserve(p_.size() + 16);
    while (i_ < p_.size()) Step();
    return std::move(out_);
  }

 private:
  bool Caseless() const { return caseless_.back(); }
  char32_t At(size_t k) const { return k < p_.size() ? p_[k] : U'\0'; }

  void Step() {
    const char32_t c = p_[i_];
    if (c == U'\\') return Escape(/*in_class=*/false, nullptr);
    if (c == U'[') return Class();
    if (c == U'(') return OpenGroup();
    if (c == U')') {
      if (caseless_.size() > 1) caseless_.pop_back();
      out_.push_back(c);
      ++i_;
      return;
    }
    if (c == U'{' && At(i_ + 1) == U',') return Brace();
    if (verbose_ && c == U'#') {
      while (i_ < p_.size() && p_[i_] != U'\n') out_.push_back(p_[i_++]);
      return;
    }
    if (Caseless() && IsILike(c)) {
      out_ += U"[";
      out_ += kCaselessI;
      out_ += U"]";
      ++i_;
      return;
    }
    out_.push_back(c);
    ++i_;
  }

  // `{,n}` and `{,}` mean `{0,n}` and `{0,}` in Python; PCRE2 before 10.43
  // reads them literally.
  void Brace() {
    size_t k = i_ + 2;
    while (text::IsAsciiDigit(At(k))) ++k;
    if (At(k) == U'}') {
      out_ += U"{0,";
      i_ += 2;
      return;
    }
    out_ += U"\\{";
    ++i_;
  }

  // Translates the escape at i_. In a class, `contains_i` records whether the
  // escape stands for a letter i.
  void Escape(bool in_class, bool* contains_i) {
    const char32_t e = At(i_ + 1);
    if (e == U'\0') Unsupported("trailing backslash");
    switch (e) {
      case U's':
        if (ascii_) break;
        if (!in_class) out_ += U"[";
        out_ += kPythonSpaceRanges;
        if (!in_class) out_ += U"]";
        i_ += 2;
        return;
      case U'S':
        if (ascii_) break;
        if (in_class) Unsupported("\\S inside a character class");
        out_ += U"[^";
        out_ += kPythonSpaceRanges;
        out_ += U"]";
        i_ += 2;
        return;
      case U'd':
        // Same set as \d, spelled so that PCRE2 can skip ahead to ASCII digits
        // and wide characters instead of testing every position: no decimal
        // digit lies between U+007F and U+0660. Digits have no case partners,
        // so the group is case-sensitive: a caseless range this wide costs
        // PCRE2 milliseconds to compile.
        if (ascii_ || in_class) break;
        out_ += U"(?-i:[0-9]|[\\x{660}-\\x{10ffff}](?<=\\d))";
        i_ += 2;
        return;
      case U'Z':
        if (in_class) break;
        out_ += U"\\z";
        i_ += 2;
        return;
      case U'N':
        Unsupported("\\N{...}");
      case U'u':
      case U'U': {
        const size_t digits = e == U'u' ? 4 : 8;
        char32_t value = 0;
        for (size_t k = 0; k < digits; ++k) {
          const char32_t h = At(i_ + 2 + k);
          if (!text::IsHexDigit(h)) Unsupported("incomplete \\u escape");
          value = value * 16 + (text::IsAsciiDigit(h) ? h - U'0' : (h | 0x20) - U'a' + 10);
        }
        EmitCodePoint(value, in_class, contains_i);
        i_ += 2 + digits;
        return;
      }
      case U'x': {
        if (text::IsHexDigit(At(i_ + 2)) && text::IsHexDigit(At(i_ + 3))) {
          const char32_t h1 = At(i_ + 2), h2 = At(i_ + 3);
          const char32_t value =
              (text::IsAsciiDigit(h1) ? h1 - U'0' : (h1 | 0x20) - U'a' + 10) * 16 +
              (text::IsAsciiDigit(h2) ? h2 - U'0' : (h2 | 0x20) - U'a' + 10);
          EmitCodePoint(value, in_class, contains_i);
          i_ += 4;
          return;
        }
        Unsupported("incomplete \\x escape");
      }
      default:
        break;
    }
    out_.push_back(U'\\');
    out_.push_back(e);
    i_ += 2;
  }

  void EmitCodePoint(char32_t value, bool in_class, bool* contains_i) {
    if (in_class) {
      if (contains_i && IsILike(value)) *contains_i = true;
    } else if (Caseless() && IsILike(value)) {
      out_ += U"[";
      out_ += kCaselessI;
      out_ += U"]";
      return;
    }
    out_ += U"\\x{";
    static constexpr char32_t kHex[] = U"0123456789abcdef";
    std::u32string digits;
    do {
      digits.insert(digits.begin(), kHex[value % 16]);
      value /= 16;
    } while (value != 0);
    out_ += digits;
    out_ += U"}";
  }

  // Reads one class member's code point for range checks; returns false when
  // the member is not a single literal (such as `\d`).
  bool LiteralAt(size_t k, char32_t* value, size_t* width) const {
    const char32_t c = At(k);
    if (c != U'\\') {
      *value = c;
      *width = 1;
      return true;
    }
    const char32_t e = At(k + 1);
    const size_t digits = e == U'x' ? 2 : e == U'u' ? 4 : e == U'U' ? 8 : 0;
    if (digits) {
      char32_t v = 0;
      for (size_t d = 0; d < digits; ++d) {
        const char32_t h = At(k + 2 + d);
        if (!text::IsHexDigit(h)) return false;
        v = v * 16 + (text::IsAsciiDigit(h) ? h - U'0' : (h | 0x20) - U'a' + 10);
      }
      *value = v;
      *width = 2 + digits;
      return true;
    }
    if (text::IsAsciiAlnum(e)) return false;
    *value = e;
    *width = 2;
    return true;
  }

  // Copies a class member of `width` pattern characters at `k`, spelling hex
  // escapes the PCRE2 way.
  void AppendClassMember(size_t k, size_t width) {
    if (width > 2 && p_[k] == U'\\') {
      char32_t value = 0;
      size_t w = 0;
      LiteralAt(k, &value, &w);
      EmitCodePoint(value, /*in_class=*/true, nullptr);
      return;
    }
    AppendClassLiteral(k, width);
  }

  void Class() {
    // "[\d]" is \d itself; spelling it so keeps the fast start search.
    if (!ascii_ && p_.substr(i_, 4) == U"[\\d]") {
      i_ += 1;
      Escape(/*in_class=*/false, nullptr);
      i_ += 1;
      return;
    }
    out_.push_back(U'[');
    ++i_;
    if (At(i_) == U'^') {
      out_.push_back(U'^');
      ++i_;
    }
    bool contains_i = false;
    bool first = true;
    while (i_ < p_.size()) {
      const char32_t c = p_[i_];
      if (c == U']' && !first) break;
      first = false;
      // A range between two literals: note whether it covers an i.
      char32_t lo = 0, hi = 0;
      size_t w1 = 0, w2 = 0;
      if (LiteralAt(i_, &lo, &w1) && At(i_ + w1) == U'-' && At(i_ + w1 + 1) != U']' &&
          LiteralAt(i_ + w1 + 1, &hi, &w2)) {
        if ((lo <= U'i' && U'i' <= hi) || (lo <= U'I' && U'I' <= hi) ||
            (lo <= kDotlessI && kDotlessI <= hi) || (lo <= kDottedI && kDottedI <= hi)) {
          contains_i = true;
        }
        AppendClassMember(i_, w1);
        out_.push_back(U'-');
        AppendClassMember(i_ + w1 + 1, w2);
        i_ += w1 + 1 + w2;
        continue;
      }
      if (c == U'\\') {
        Escape(/*in_class=*/true, &contains_i);
        continue;
      }
      if (IsILike(c)) contains_i = true;
      AppendClassLiteral(i_, 1);
      ++i_;
    }
    if (i_ >= p_.size()) Unsupported("unterminated character class");
    if (Caseless() && contains_i) out_ += kCaselessI;
    out_.push_back(U']');
    ++i_;
  }

  void AppendClassLiteral(size_t k, size_t width) {
    if (width == 1 && p_[k] == U'[') {
      out_ += U"\\[";  // PCRE2 would read `[:` as a POSIX class
      return;
    }
    out_.append(p_.substr(k, width));
  }

  void OpenGroup() {
    if (At(i_ + 1) != U'?') {
      caseless_.push_back(Caseless());
      out_.push_back(U'(');
      ++i_;
      return;
    }
    const char32_t k = At(i_ + 2);
    if (k == U'#') {  // comment group: drop it
      while (i_ < p_.size() && p_[i_] != U')') ++i_;
      ++i_;
      return;
    }
    // Inline flags: (?imsx-imsx:...) scoped, or (?imsx) for the whole pattern.
    size_t j = i_ + 2;
    bool on = true;
    bool saw_minus = false;
    bool caseless = Caseless();
    std::u32string kept;
    while (true) {
      const char32_t f = At(j);
      if (f == U'i' || f == U'm' || f == U's' || f == U'x') {
        if (f == U'i') caseless = on;
        kept.push_back(f);
        ++j;
      } else if (f == U'u') {
        ++j;
      } else if (f == U'a' || f == U'L') {
        Unsupported("inline ASCII or locale flag");
      } else if (f == U'-' && !saw_minus) {
        saw_minus = true;
        on = false;
        kept.push_back(f);
        ++j;
      } else {
        break;
      }
    }
    if (j > i_ + 2 && (At(j) == U':' || At(j) == U')')) {
      out_ += U"(?";
      out_ += kept;
      if (At(j) == U':') {
        caseless_.push_back(caseless);
        out_.push_back(U':');
      } else {
        caseless_.assign(caseless_.size(), caseless);
        out_.push_back(U')');
      }
      i_ = j + 1;
      return;
    }
    // Any other group: look-around, non-capturing or named. Copy its head.
    caseless_.push_back(Caseless());
    out_ += U"(?";
    i_ += 2;
    if (At(i_) == U'P' && At(i_ + 1) == U'<') {
      while (i_ < p_.size() && p_[i_] != U'>') out_.push_back(p_[i_++]);
    } else if (At(i_) == U'P' && At(i_ + 1) == U'=') {
      caseless_.pop_back();  // a back-reference closes itself
      while (i_ < p_.size() && p_[i_] != U')') out_.push_back(p_[i_++]);
      if (i_ < p_.size()) out_.push_back(p_[i_++]);
    }
  }

  std::u32string_view p_;
  size_t i_ = 0;
  bool verbose_;
  bool ascii_;
  std::vector<bool> caseless_;
  std::u32string out_;
};

}  // namespace

std::u32string TranslatePythonPattern(std::u32string_view pattern, uint32_t flags) {
  return Translator(pattern, flags).Run();
}

std::u32string EscapeLiteral(std::u32string_view literal) {
  static constexpr std::u32string_view kSpecial = U"()[]{}?*+-|^$\\.&~# \t\n\r\v\f";
  std::u32string out;
  out.reserve(literal.size() * 2);
  for (char32_t c : literal) {
    if (kSpecial.find(c) != std::u32string_view::npos) out.push_back(U'\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace zp::regex
