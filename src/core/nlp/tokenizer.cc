#include "nlp/tokenizer.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <string_view>

#include "nlp/char_class.h"
#include "text/char_tests.h"

namespace zp::nlp {
namespace {

// Two-letter country domains, accepted as the last label of a bare host name.
constexpr std::string_view kCountryDomains =
    "ac ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bm bn bo br bs "
    "bt bw by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee "
    "eg er es et eu fi fj fk fm fo fr ga gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm "
    "hn hr ht hu id ie il im in io iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb "
    "lc li lk lr ls lt lu lv ly ma mc md me mg mh mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz "
    "na nc ne nf ng ni nl no np nr nu nz om pa pe pf pg ph pk pl pm pn pr ps pt pw py qa re ro rs "
    "ru rw sa sb sc sd se sg sh si sk sl sm sn so sr ss st su sv sx sy sz tc td tf tg th tj tk tl "
    "tm tn to tr tt tv tw tz ua ug uk us uy uz va vc ve vg vi vn vu wf ws ye yt za zm zw";

// Longer top-level domains accepted for bare host names. Ones that are also
// common words ("email", "link", "news") are left out: "kirim.email" is more
// likely two words than a host.
constexpr std::string_view kGenericDomains[] = {
    "com", "net",  "org",  "edu",  "gov",    "mil", "int",  "info",  "biz",   "pro",    "app",
    "dev", "asia", "mobi", "site", "online", "xyz", "tech", "store", "cloud", "museum", "travel",
};

using CountryDomainSet = std::bitset<26 * 26>;

CountryDomainSet MakeCountryDomains() {
  CountryDomainSet set;
  for (size_t i = 0; i + 1 < kCountryDomains.size(); i += 3) {
    set.set((kCountryDomains[i] - 'a') * 26 + (kCountryDomains[i + 1] - 'a'));
  }
  return set;
}

const CountryDomainSet& CountryDomains() {
  static const CountryDomainSet kSet = MakeCountryDomains();
  return kSet;
}

char LowerAscii(char32_t c) { return static_cast<char>(text::IsAsciiUpper(c) ? c + 0x20 : c); }

bool IsHostChar(char32_t c) { return text::IsAsciiAlnum(c) || c == U'-'; }

bool IsLocalPartChar(char32_t c) {
  return text::IsAsciiAlnum(c) || c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-';
}

bool IsNumberSeparator(char32_t c) { return c == U'.' || c == U',' || c == U':' || c == U'/'; }

bool IsApostrophe(char32_t c) { return c == U'\'' || c == 0x2019; }

// Punctuation that ends a sentence or a clause rather than a URL.
bool IsUrlTrailer(char32_t c) {
  switch (c) {
    case U'.':
    case U',':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U'\'':
    case U'"':
    case U'*':
    case 0x2019:
    case 0x201D:
    case 0x00BB:
      return true;
    default:
      return false;
  }
}

// Returns the index of the bracket pair that `c` closes or opens, or -1.
int BracketPair(char32_t c, bool closing) {
  constexpr std::u32string_view kOpen = U"([{<";
  constexpr std::u32string_view kClose = U")]}>";
  const size_t at = (closing ? kClose : kOpen).find(c);
  return at == std::u32string_view::npos ? -1 : static_cast<int>(at);
}

// The part of a text a token is being cut from: one run of non-blank
// characters, with what it contains noted once so that matchers that cannot
// succeed are not tried.
class Chunk {
 public:
  Chunk(std::u32string_view text, size_t begin, size_t end, bool has_at, bool has_dot,
        bool has_colon)
      : t_(text),
        begin_(begin),
        end_(end),
        has_at_(has_at),
        has_dot_(has_dot),
        has_colon_(has_colon) {}

  void Cut(std::vector<TokenSpan>& out) {
    size_t p = begin_;
    while (p < end_) {
      const char32_t c = t_[p];
      const bool signed_number = c == U'+' && p + 1 < end_ && text::IsAsciiDigit(t_[p + 1]);
      if (!signed_number && Classify(c) != CharClass::kWord) {
        out.push_back({static_cast<int64_t>(p), 1, TokenKind::kPunct});
        ++p;
        continue;
      }
      size_t end = 0;
      if (!signed_number) {
        if (has_colon_) end = MatchSchemeUrl(p);
        if (end == 0 && has_at_) end = MatchEmail(p);
        if (end == 0 && has_dot_) end = MatchBareHostUrl(p);
        if (end == 0 && has_dot_) end = MatchAbbreviation(p);
      }
      if (end == 0) end = MatchWord(p);
      out.push_back({static_cast<int64_t>(p), static_cast<int64_t>(end - p), TokenKind::kWord});
      p = end;
    }
  }

 private:
  struct Host {
    size_t end = 0;
    size_t last_label = 0;
    int dots = 0;
  };

  // Scans host-name labels from `p`. Each matcher that fails remembers how
  // far its scan went: a later start inside that stretch reaches the same stop
  // and fails too, which keeps the pass linear.
  Host ScanHost(size_t p) const {
    Host host{p, p, 0};
    size_t j = p;
    while (true) {
      while (j < end_ && IsHostChar(t_[j])) ++j;
      if (j > host.last_label && j + 1 < end_ && t_[j] == U'.' && IsHostChar(t_[j + 1]) &&
          !(text::IsAsciiLower(t_[j - 1]) && text::IsAsciiUpper(t_[j + 1]))) {
        ++j;
        host.last_label = j;
        ++host.dots;
        continue;
      }
      break;
    }
    host.end = j;
    return host;
  }

  // Returns whether the last label of `host` is letters only, at least two.
  bool HasAlphaTopLabel(const Host& host) const {
    if (host.dots == 0 || host.end - host.last_label < 2) return false;
    for (size_t i = host.last_label; i < host.end; ++i) {
      if (!text::IsAsciiAlpha(t_[i])) return false;
    }
    return true;
  }

  bool HasKnownTopLabel(const Host& host) const {
    if (!HasAlphaTopLabel(host)) return false;
    const size_t length = host.end - host.last_label;
    if (length == 2) {
      return CountryDomains().test((LowerAscii(t_[host.last_label]) - 'a') * 26 +
                                   (LowerAscii(t_[host.last_label + 1]) - 'a'));
    }
    std::array<char, 8> label{};
    if (length > label.size()) return false;
    for (size_t i = 0; i < length; ++i) label[i] = LowerAscii(t_[host.last_label + i]);
    const std::string_view name(label.data(), length);
    for (std::string_view known : kGenericDomains) {
      if (name == known) return true;
    }
    return false;
  }

  // Returns the end of a URL whose body starts at `body`: the end of the chunk
  // less trailing punctuation and unpaired closing brackets.
  size_t TrimUrlTail(size_t body) const {
    std::array<int, 4> open{};
    std::array<int, 4> close{};
    for (size_t i = body; i < end_; ++i) {
      if (int k = BracketPair(t_[i], false); k >= 0) ++open[k];
      if (int k = BracketPair(t_[i], true); k >= 0) ++close[k];
    }
    size_t end = end_;
    while (end > body) {
      const char32_t c = t_[end - 1];
      if (IsUrlTrailer(c)) {
        --end;
        continue;
      }
      const int k = BracketPair(c, true);
      if (k >= 0 && close[k] > open[k]) {
        --close[k];
        --end;
        continue;
      }
      break;
    }
    return end;
  }

  size_t MatchSchemeUrl(size_t p) const {
    // Schemes are short; the bound keeps this matcher constant-time per start.
    constexpr size_t kMaxSchemeLength = 16;
    if (!text::IsAsciiAlpha(t_[p])) return 0;
    size_t j = p + 1;
    while (j < end_ && j - p < kMaxSchemeLength &&
           (text::IsAsciiAlnum(t_[j]) || t_[j] == U'+' || t_[j] == U'.' || t_[j] == U'-')) {
      ++j;
    }
    if (end_ - j < 4 || t_[j] != U':' || t_[j + 1] != U'/' || t_[j + 2] != U'/') return 0;
    const size_t body = j + 3;
    if (!IsWordChar(t_[body])) return 0;
    return TrimUrlTail(body);
  }

  size_t MatchEmail(size_t p) {
    if (p < email_fail_until_ || !(text::IsAsciiAlnum(t_[p]) || t_[p] == U'_')) return 0;
    size_t at = p;
    while (at < end_ && IsLocalPartChar(t_[at])) ++at;
    if (at < end_ && t_[at] == U'@') {
      const Host host = ScanHost(at + 1);
      if (HasAlphaTopLabel(host)) return host.end;
    }
    email_fail_until_ = at;
    return 0;
  }

  size_t MatchBareHostUrl(size_t p) {
    if (p < host_fail_until_) return 0;
    const Host host = ScanHost(p);
    if (!HasKnownTopLabel(host)) {
      host_fail_until_ = host.end;
      return 0;
    }
    const size_t h = host.end;
    if (h < end_ && (t_[h] == U'/' || t_[h] == U'?' || t_[h] == U'#' ||
                     (t_[h] == U':' && h + 1 < end_ && text::IsAsciiDigit(t_[h + 1])))) {
      return TrimUrlTail(h);
    }
    return h;
  }

  size_t MatchAbbreviation(size_t p) {
    constexpr size_t kMaxGroupLength = 3;
    if (p < abbreviation_fail_until_) return 0;
    size_t j = p;
    int groups = 0;
    while (true) {
      size_t k = j;
      while (k < end_ && k - j <= kMaxGroupLength && text::IsAsciiAlpha(t_[k])) ++k;
      const size_t length = k - j;
      if (length == 0 || length > kMaxGroupLength || k >= end_ || t_[k] != U'.') break;
      if (k + 1 < end_ && text::IsAsciiLower(t_[k - 1]) && text::IsAsciiUpper(t_[k + 1])) break;
      j = k + 1;
      ++groups;
    }
    if (groups >= 2 && (j >= end_ || !IsWordChar(t_[j]))) return j;
    abbreviation_fail_until_ = j;
    return 0;
  }

  // Returns whether the hyphen at `j` starts the clitic "-nya" ending a word.
  bool IsNyaClitic(size_t j) const {
    if (end_ - j < 4) return false;
    if (LowerAscii(t_[j + 1]) != 'n' || LowerAscii(t_[j + 2]) != 'y' ||
        LowerAscii(t_[j + 3]) != 'a') {
      return false;
    }
    return j + 4 == end_ || !IsWordChar(t_[j + 4]);
  }

  size_t MatchWord(size_t p) const {
    size_t j = t_[p] == U'+' ? p + 1 : p;
    while (true) {
      while (j < end_ && IsWordChar(t_[j])) ++j;
      if (j + 1 >= end_) break;
      const char32_t s = t_[j];
      const char32_t prev = t_[j - 1];
      const char32_t next = t_[j + 1];
      const bool joins =
          (s == U'-' && IsWordChar(prev) && IsWordChar(next) && !IsNyaClitic(j)) ||
          (IsNumberSeparator(s) && text::IsAsciiDigit(prev) && text::IsAsciiDigit(next)) ||
          (IsApostrophe(s) && IsWordChar(prev) && IsWordChar(next));
      if (!joins) break;
      ++j;
    }
    return j;
  }

  std::u32string_view t_;
  size_t begin_;
  size_t end_;
  bool has_at_;
  bool has_dot_;
  bool has_colon_;
  size_t email_fail_until_ = 0;
  size_t host_fail_until_ = 0;
  size_t abbreviation_fail_until_ = 0;
};

}  // namespace

void Tokenize(std::u32string_view text, std::vector<TokenSpan>& out) {
  out.clear();
  // Running text averages more than six code points per token.
  out.reserve(text.size() / 6 + 1);
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (IsSpace(text[i])) {
      size_t j = i;
      bool has_break = false;
      while (j < n && IsSpace(text[j])) {
        has_break = has_break || IsLineBreak(text[j]);
        ++j;
      }
      if (has_break) {
        out.push_back({static_cast<int64_t>(i), static_cast<int64_t>(j - i), TokenKind::kSpace});
      }
      i = j;
      continue;
    }
    size_t j = i;
    bool has_at = false;
    bool has_dot = false;
    bool has_colon = false;
    while (j < n && !IsSpace(text[j])) {
      has_at = has_at || text[j] == U'@';
      has_dot = has_dot || text[j] == U'.';
      has_colon = has_colon || text[j] == U':';
      ++j;
    }
    Chunk(text, i, j, has_at, has_dot, has_colon).Cut(out);
    i = j;
  }
}

std::vector<TokenSpan> Tokenize(std::u32string_view text) {
  std::vector<TokenSpan> out;
  Tokenize(text, out);
  return out;
}

}  // namespace zp::nlp
