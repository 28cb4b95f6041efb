/*
 * Prepares the text a model recognizer gives its model, replacing separator characters with blanks
 * one for one so that offsets keep their places. It also maps reported entities back onto that
 * text. EntityLocator records the positions of default-ignorable characters once, when it is
 * built. Locate uses those positions to bound how far the real start may lie beyond the reported
 * one, and tries each candidate with MatchEnd. MatchEnd walks the entity and the text together,
 * skipping ignorable text characters inside a match.
 */
#include "models/model_text.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "text/char_tests.h"
#include "text/code_points.h"

namespace zp::models {
namespace {

bool IsIgnorable(char32_t c) {
  // None below U+00AD; the ASCII test keeps ICU out of the common case.
  return c >= 0xAD && c <= 0x10FFFF && !text::IsSurrogate(c) &&
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

}  // namespace

bool IsModelSeparator(char32_t c) {
  // Below U+0020, only tab, line feed and carriage return are kept. Printable ASCII up to U+007E
  // never changes, and U+007F through U+009F always becomes a blank.
  if (c < 0x20) return c != U'\t' && c != U'\n' && c != U'\r';
  if (c < 0x7F) return false;
  if (c <= 0x9F) return true;
  return c == text::kReplacementCharacter || text::IsSurrogate(c) || c > 0x10FFFF ||
         c == U'\u200B' || c == U'\u2028' || c == U'\u2029';
}

bool ToModelText(std::u32string& text) {
  bool changed = false;
  for (char32_t& c : text) {
    if (IsModelSeparator(c)) {
      c = U' ';
      changed = true;
    }
  }
  return changed;
}

EntityLocator::EntityLocator(std::u32string_view text) : text_(text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsIgnorable(text[i])) ignorable_.push_back(static_cast<int64_t>(i));
  }
}

std::optional<int64_t> EntityLocator::MatchEnd(int64_t at, std::u32string_view entity) const {
  const auto n = static_cast<int64_t>(text_.size());
  size_t i = 0;
  int64_t j = at;
  while (i < entity.size()) {
    if (j >= n) return std::nullopt;
    const char32_t e = entity[i];
    const char32_t t = text_[j];
    // Any two white space characters match each other, so a tab in the text matches a blank in the
    // entity.
    if (e == t || (text::IsSpace(e) && text::IsSpace(t))) {
      ++i;
      ++j;
    } else if (i > 0 && IsIgnorable(t)) {
      // An ignorable character is skipped only after the first entity character has matched, so a
      // span never starts on one. The loop stops right after the last entity character, so a span
      // never ends on one either.
      ++j;
    } else {
      return std::nullopt;
    }
  }
  return j;
}

std::optional<text::Span> EntityLocator::Locate(int64_t start, std::u32string_view entity) const {
  const auto n = static_cast<int64_t>(text_.size());
  if (entity.empty() || start < 0 || start >= n) return std::nullopt;
  // The model's start lags the entity's by the characters it dropped before
  // it, so the search goes no further than the ignorable ones allow.
  auto next = std::lower_bound(ignorable_.begin(), ignorable_.end(), start);
  auto before = static_cast<int64_t>(next - ignorable_.begin());
  // Example: with ignorable characters at 2 and 5 and start 4, before starts at 1, so 4 and 5 are
  // tried. Passing the one at 5 raises before to 2, which allows 6 as well; 7 is never tried.
  for (int64_t at = start; at < n && at - start <= before; ++at) {
    if (const std::optional<int64_t> end = MatchEnd(at, entity)) return text::Span{at, *end};
    if (next != ignorable_.end() && *next == at) {
      ++next;
      ++before;
    }
  }
  return std::nullopt;
}

}  // namespace zp::models
