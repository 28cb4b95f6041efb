#include "nlp/lower_case.h"

#include <unicode/uchar.h>

namespace zp::nlp {
namespace {

constexpr char32_t kDottedCapitalI = 0x0130;
constexpr char32_t kDotlessSmallI = 0x0131;
constexpr char32_t kCombiningDotAbove = 0x0307;
constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;
constexpr char32_t kRightSingleQuote = 0x2019;

char32_t LowerAscii(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 0x20 : c; }

// Python 3.11's tables are Unicode 14.0: what was assigned later has no case
// there. ICU reports 0.0 for unassigned code points, which have none either.
bool KnownToPython(char32_t c) {
  UVersionInfo age;
  u_charAge(static_cast<UChar32>(c), age);
  return age[0] < 14 || (age[0] == 14 && age[1] == 0 && age[2] == 0);
}

bool IsCased(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED) && KnownToPython(c);
}

bool IsCaseIgnorable(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASE_IGNORABLE) && KnownToPython(c);
}

// Returns the lower case of one code point other than U+0130 and U+03A3. Of
// the full mappings outside Turkish and Lithuanian, only U+0130 has more than
// one code point, so the simple mapping is the full one here.
char32_t LowerOne(char32_t c) {
  if (c < 0x80) return LowerAscii(c);
  const char32_t lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  return lower != c && KnownToPython(c) ? lower : c;
}

// Returns the lower case of the capital sigma at `i`: final after a cased
// letter that no cased letter follows, case-ignorable code points skipped.
char32_t LowerSigma(std::u32string_view text, size_t i) {
  size_t before = i;
  while (before > 0 && IsCaseIgnorable(text[before - 1])) --before;
  if (before == 0 || !IsCased(text[before - 1])) return kSmallSigma;
  size_t after = i + 1;
  while (after < text.size() && IsCaseIgnorable(text[after])) ++after;
  return after == text.size() || !IsCased(text[after]) ? kFinalSigma : kSmallSigma;
}

}  // namespace

void AppendLower(std::u32string_view text, std::u32string& out) {
  const size_t start = out.size();
  // One code point per code point until a U+0130: write in place.
  out.resize(start + text.size());
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c < 0x80) {
      out[start + i] = LowerAscii(c);
    } else if (c == kDottedCapitalI) {
      break;
    } else {
      out[start + i] = c == kCapitalSigma ? LowerSigma(text, i) : LowerOne(c);
    }
  }
  if (i == text.size()) return;
  out.resize(start + i);
  for (; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == kDottedCapitalI) {
      out.push_back(U'i');
      out.push_back(kCombiningDotAbove);
    } else {
      out.push_back(c == kCapitalSigma ? LowerSigma(text, i) : LowerOne(c));
    }
  }
}

std::u32string ToLower(std::u32string_view text) {
  std::u32string out;
  AppendLower(text, out);
  return out;
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return LowerAscii(c);
  switch (c) {
    // Python pairs the dotted and dotless I with i; ICU folds neither.
    case kDottedCapitalI:
    case kDotlessSmallI:
      return U'i';
    // Pairs that Python matches and that ICU 72's simple folding leaves apart.
    case 0x1FD3:
      return 0x0390;
    case 0x1FE3:
      return 0x03B0;
    case 0xFB05:
      return 0xFB06;
    default:
      break;
  }
  const char32_t folded =
      static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
  return folded != c && KnownToPython(c) ? folded : c;
}

std::optional<std::string_view> LowerAsciiWord(std::u32string_view word, char* buffer,
                                               size_t capacity) {
  if (word.size() > capacity) return std::nullopt;
  for (size_t i = 0; i < word.size(); ++i) {
    char32_t c = word[i];
    if (c == kRightSingleQuote) c = U'\'';
    if (c >= 0x80) return std::nullopt;
    buffer[i] = static_cast<char>(LowerAscii(c));
  }
  return std::string_view(buffer, word.size());
}

}  // namespace zp::nlp
