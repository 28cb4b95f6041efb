// The text a model recognizer hands to its model, and the way back from the
// spans the model reports to the caller's text. Tokenizers drop characters
// they cannot read: a dropped separator glues two words into one, and a model
// whose reported offsets count only the characters it kept points past the
// entity's place in the caller's text. Offsets are code points.
#ifndef ZP_CORE_MODELS_MODEL_TEXT_H_
#define ZP_CORE_MODELS_MODEL_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/span.h"

namespace zp::models {

// Returns whether the model is given a blank (U+0020) in place of `c`: a
// control character other than tab, line feed and carriage return, U+FFFD, a
// lone surrogate or a value beyond U+10FFFF, the zero width space, and the
// line and paragraph separators. The engine reads each of them as a
// separator, while tokenizers drop them and join the words around them.
bool IsModelSeparator(char32_t c);

// Replaces every character for which IsModelSeparator holds by a blank, in
// place, so that offsets do not move; returns whether any was replaced.
bool ToModelText(std::u32string& text);

// Finds the place, in the text a model was given, of an entity that the model
// reports by its text and a start offset that may count only the characters
// its tokenizer kept. Such a tokenizer may drop default-ignorable characters
// (zero-width joiners, byte-order marks, soft hyphens, variation selectors)
// before and inside the entity.
class EntityLocator {
 public:
  // `text` must outlive the locator.
  explicit EntityLocator(std::u32string_view text);

  // Returns the span of the text, at `start` or after it by at most the number
  // of default-ignorable characters before it, that holds `entity`: its
  // characters in order, each white space character matching any white space
  // character, with default-ignorable characters of the text passed over
  // inside. The span starts and ends on a character of `entity`. Returns
  // nothing when no such place exists (the report does not hold), when
  // `entity` is empty or when `start` lies outside the text.
  std::optional<text::Span> Locate(int64_t start, std::u32string_view entity) const;

 private:
  std::optional<int64_t> MatchEnd(int64_t at, std::u32string_view entity) const;

  std::u32string_view text_;
  std::vector<int64_t> ignorable_;  // positions, rising
};

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_MODEL_TEXT_H_
