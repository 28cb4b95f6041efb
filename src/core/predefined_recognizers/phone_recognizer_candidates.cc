#include "predefined_recognizers/phone_recognizer_candidates.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <stdexcept>

#include "predefined_recognizers/phone_recognizer_expression.h"
#include "predefined_recognizers/phone_recognizer_library.h"
#include "text/code_points.h"

namespace zp::analysis::predefined::phone {
namespace {

// Brackets that may open or close a group of a number.
constexpr std::u32string_view kOpening = U"(\\[\uFF08\uFF3B";
constexpr std::u32string_view kClosing = U")\\]\uFF09\uFF3D";
// A candidate holds at most this many digits in a block, and blocks.
constexpr std::u32string_view kDigitBlock = U"\\p{Nd}{1,20}";

// What a run holds of the characters the expressions below need, read in one
// pass so that an expression none of whose matches could fit is not tried.
struct RunChars {
  bool slash = false;
  bool open_paren = false;
  bool hyphen = false;
  bool dot = false;
  bool ascii_space = false;
  // A separator (\p{Z}): the space, or anything beyond ASCII, which the
  // expression judges.
  bool space = false;
  bool wide_dash = false;  // U+2012 to U+2015 or U+FF0D

  static RunChars Of(std::u32string_view run) {
    RunChars c;
    for (const char32_t ch : run) {
      switch (ch) {
        case U'/':
          c.slash = true;
          break;
        case U'(':
          c.open_paren = true;
          break;
        case U'-':
          c.hyphen = true;
          break;
        case U'.':
          c.dot = true;
          break;
        case U' ':
          c.ascii_space = c.space = true;
          break;
        default:
          if (ch >= 0x80) {
            c.space = true;
            c.wide_dash = c.wide_dash || (ch >= 0x2012 && ch <= 0x2015) || ch == 0xFF0D;
          }
      }
    }
    return c;
  }
};

// The expressions that shape and refuse candidates, built once.
struct Expressions {
  Expressions() = default;
  Expression candidate{CandidatePattern()};
  // A date written with slashes is not a number.
  Expression slash_date{U"(?:(?:[0-3]?\\d/[01]?\\d)|(?:[01]?\\d/[0-3]?\\d))/(?:[12]\\d)?\\d{2}"};
  // Nor is a time stamp, when minutes follow it.
  Expression time_stamp{U"[12]\\d{3}[-/]?[01]\\d[-/]?[0-3]\\d +[0-2]\\d$"};
  Expression time_stamp_minutes{U":[0-5]\\d", Expression::Anchor::kStart};
  // Brackets must pair up, at most one left open at the start.
  Expression balanced{BalancedPattern(), Expression::Anchor::kWhole};
  // Page ranges of a citation.
  Expression pages{U"\\d{1,5}-+\\d{1,5}\\s{0,4}\\(\\d{1,4}"};
  // Where a candidate that is not one number may hold one, in the order tried;
  // group 1 is the part worth reading and ends each match. Each is tried only
  // on a run that holds what every match of it holds.
  struct Inner {
    Expression expression;
    bool (*may_match)(const RunChars&);
  };
  std::array<Inner, 6> inner{{
      {Expression{U"/+(.*)"}, [](const RunChars& c) { return c.slash; }},
      {Expression{U"(\\([^(]*)"}, [](const RunChars& c) { return c.open_paren; }},
      {Expression{U"(?:\\p{Z}-|-\\p{Z})\\p{Z}*(.+)"},
       [](const RunChars& c) { return c.hyphen && c.space; }},
      {Expression{U"[\u2012-\u2015\uFF0D]\\p{Z}*(.+)"},
       [](const RunChars& c) { return c.wide_dash; }},
      {Expression{U"\\.+\\p{Z}*([^.]+)"}, [](const RunChars& c) { return c.dot; }},
      {Expression{U"\\p{Z}+(\\P{Z}+)"}, [](const RunChars& c) { return c.space; }},
  }};

  // Concatenation by appending: GCC 12 misreads `literal + string&&` at -O3.
  static std::u32string Join(std::initializer_list<std::u32string_view> parts) {
    std::u32string joined;
    for (std::u32string_view part : parts) joined.append(part);
    return joined;
  }
  static std::u32string CandidatePattern() {
    const CandidateSyntax& syntax = LibraryCandidateSyntax();
    const std::u32string punctuation = Join({U"[", text::FromUtf8(syntax.punctuation), U"]{0,4}"});
    const std::u32string lead = Join({U"[", kOpening, text::FromUtf8(syntax.plus_signs), U"]"});
    // Extension labels are read in either case, the rest as written.
    return Join({U"(?:", lead, punctuation, U"){0,2}", kDigitBlock, U"(?:", punctuation,
                 kDigitBlock, U"){0,20}(?i)(?:", text::FromUtf8(syntax.extension), U")?"});
  }
  static std::u32string BalancedPattern() {
    const std::u32string open = Join({U"[", kOpening, U"]"});
    const std::u32string close = Join({U"[", kClosing, U"]"});
    const std::u32string other = Join({U"[^", kOpening, kClosing, U"]"});
    return Join({U"(?:", open, U")?(?:", other, U"+", close, U")?", other, U"+(?:", open, other,
                 U"+", close, U"){0,3}", other, U"*"});
  }
};

const Expressions& Compiled() {
  static const Expressions expressions;
  return expressions;
}

// A stretch that starts with one of these is not glued to what precedes it.
bool IsLead(char32_t c) {
  static const std::u32string lead = [] {
    std::u32string chars(kOpening);
    chars += text::FromUtf8(LibraryCandidateSyntax().plus_signs);
    return chars;
  }();
  return lead.find(c) != std::u32string::npos;
}

// A letter of the Latin blocks (or a combining mark) glued to a number makes
// it part of a word.
bool IsLatinLetter(char32_t c) {
  const UChar32 u = static_cast<UChar32>(c);
  if (!u_isalpha(u) && u_charType(u) != U_NON_SPACING_MARK) return false;
  switch (ublock_getCode(u)) {
    case UBLOCK_BASIC_LATIN:
    case UBLOCK_LATIN_1_SUPPLEMENT:
    case UBLOCK_LATIN_EXTENDED_A:
    case UBLOCK_LATIN_EXTENDED_ADDITIONAL:
    case UBLOCK_LATIN_EXTENDED_B:
    case UBLOCK_COMBINING_DIACRITICAL_MARKS:
      return true;
    default:
      return false;
  }
}

// A percentage or an amount is not a number to call.
bool IsInvalidNeighbour(char32_t c) {
  return c == U'%' || u_charType(static_cast<UChar32>(c)) == U_CURRENCY_SYMBOL || IsLatinLetter(c);
}

// Returns the length of `s` without the characters at its end that are
// neither letters, digits nor '#'.
size_t TrimmedLength(std::u32string_view s) {
  size_t length = s.size();
  while (length > 0) {
    const char32_t c = s[length - 1];
    if (c == U'#' || (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_N_MASK | U_GC_L_MASK))) break;
    --length;
  }
  return length;
}

// Returns the length of `candidate` up to where a second number starts: the
// last slash or backslash followed by blanks and an x.
size_t UpToSecondNumber(std::u32string_view candidate) {
  for (size_t i = candidate.size(); i-- > 0;) {
    if (candidate[i] != U'/' && candidate[i] != U'\\') continue;
    size_t j = i + 1;
    while (j < candidate.size() && candidate[j] == U' ') ++j;
    if (j < candidate.size() && candidate[j] == U'x') return i;
  }
  return candidate.size();
}

}  // namespace

CandidateFinder::CandidateFinder(std::u32string_view text, bool shared)
    : text_(text), shared_(shared) {}

const Candidate* CandidateFinder::NextFrom(int64_t from) {
  if (shared_) {
    if (const auto it = by_search_start_.find(from); it != by_search_start_.end()) {
      return it->second;
    }
  }
  int64_t start = 0, end = 0;
  const bool match = from <= static_cast<int64_t>(text_.size()) &&
                     Compiled().candidate.Find(text_, static_cast<size_t>(from), &start, &end);
  if (!shared_) {
    if (!match) return nullptr;
    last_ = Build(start, end);
    return &last_;
  }
  const Candidate* found = nullptr;
  if (match) {
    // The match at a given start does not depend on where the search began.
    std::unique_ptr<Candidate>& kept = by_start_[start];
    if (!kept) kept = std::make_unique<Candidate>(Build(start, end));
    found = kept.get();
  }
  by_search_start_.emplace(from, found);
  return found;
}

void CandidateFinder::Forget(int64_t before) {
  // A search from `from` finds a candidate at or after it, so both tables
  // drop by their keys alone.
  std::erase_if(by_search_start_, [&](const auto& entry) { return entry.first < before; });
  std::erase_if(by_start_, [&](const auto& entry) { return entry.first < before; });
}

Candidate CandidateFinder::Build(int64_t start, int64_t end) const {
  const Expressions& ex = Compiled();
  Candidate candidate{start, end, {}};
  const std::u32string_view run =
      text_.substr(start, UpToSecondNumber(text_.substr(start, end - start)));
  const RunChars chars = RunChars::Of(run);
  // Every date of that form holds a slash, every time stamp a space and every
  // page range a hyphen and an opening bracket.
  if (chars.slash && ex.slash_date.Contains(run)) return candidate;
  if (chars.ascii_space && ex.time_stamp.Contains(run)) {
    int64_t s = 0, e = 0;
    if (ex.time_stamp_minutes.Find(text_, start + run.size(), &s, &e)) return candidate;
  }

  // Keeps the stretch [offset, offset + length) when nothing in its shape or
  // its neighbourhood refuses it, and it is not kept already.
  const auto consider = [&](int64_t offset, size_t length) {
    if (length == 0) return;
    const std::u32string_view stretch = text_.substr(offset, length);
    int64_t s = 0, e = 0;
    if (!ex.balanced.Find(stretch, 0, &s, &e)) return;
    if (chars.hyphen && chars.open_paren && ex.pages.Contains(stretch)) return;
    if (offset > 0 && !IsLead(stretch.front()) && IsInvalidNeighbour(text_[offset - 1])) return;
    const size_t after = static_cast<size_t>(offset) + length;
    if (after < text_.size() && IsInvalidNeighbour(text_[after])) return;
    const int64_t stretch_end = offset + static_cast<int64_t>(length);
    for (const Attempt& kept : candidate.attempts) {
      if (kept.start == offset && kept.end == stretch_end) return;
    }
    candidate.attempts.push_back({offset, stretch_end, text::ToUtf8(stretch), DigitsOf(stretch)});
  };

  consider(start, run.size());
  for (const auto& [inner, may_match] : ex.inner) {
    if (!may_match(chars)) continue;
    size_t from = 0;
    bool first = true;
    int64_t s = 0, e = 0, group = 0;
    while (from <= run.size() && inner.Find(run, from, &s, &e, 1, &group)) {
      if (first) {
        consider(start, TrimmedLength(run.substr(0, group)));
        first = false;
      }
      consider(start + group, TrimmedLength(run.substr(group, e - group)));
      if (e == s) break;  // none of these matches is empty; guard all the same
      from = static_cast<size_t>(e);
    }
  }
  return candidate;
}

}  // namespace zp::analysis::predefined::phone
