/*
 * Prepares context words for comparison. Each word is lower-cased, kept also as UTF-8, split into
 * blank-separated parts, and given the OR of its parts' character masks; the UTF-8 overload
 * decodes and delegates.
 */
#include "analysis/context_words.h"

#include "nlp/lower_case.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace {

// Splits at white space (ASCII is enough: context words are configuration).
std::vector<std::u32string> Words(std::u32string_view s) {
  // Blank covers space and tab through carriage return.
  const auto blank = [](char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); };
  std::vector<std::u32string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && blank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !blank(s[j])) ++j;
    // Skips the empty run at a trailing blank, so " credit  card " gives {"credit", "card"} and an
    // all-blank word gives no parts.
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

PreparedContext PrepareContext(const std::vector<std::u32string>& words) {
  PreparedContext p;
  p.words.reserve(words.size());
  for (const auto& w : words) {
    p.words.push_back(nlp::ToLower(w));
    p.utf8.push_back(text::ToUtf8(p.words.back()));
    p.parts.push_back(Words(p.words.back()));
    uint64_t mask = 0;
    // A word with no parts keeps mask 0.
    for (const auto& part : p.parts.back()) mask |= CharMask(part);
    p.masks.push_back(mask);
  }
  return p;
}

PreparedContext PrepareContext(const std::vector<std::string>& utf8_words) {
  std::vector<std::u32string> words;
  words.reserve(utf8_words.size());
  for (const auto& w : utf8_words) words.push_back(text::FromUtf8(w));
  return PrepareContext(words);
}

}  // namespace zp::analysis
