// The tokenizer of the language pipeline: one pass over a text of code points
// that cuts it into words, numbers, addresses and punctuation, each reported by
// code-point offset. It allocates nothing per character and copies no text.
//
// Rules, in the order they are tried at each point of a run of non-blank text:
//   - White space (Python's `str.isspace`) separates tokens and forms none,
//     except that a run of white space holding a line break (`str.splitlines`)
//     is one kSpace token spanning the whole run.
//   - A URL with a scheme ("https://...") or a bare host name with a known
//     top-level domain ("www.bpjs-kesehatan.go.id", "example.com/path") is one
//     token, up to the end of the run less trailing punctuation (. , ; : ! ? and
//     quotes) and closing brackets that have no opening partner inside it.
//   - An e-mail address ("budi.santoso+kerja@mail.co.id") is one token.
//   - An abbreviation of short letter groups each closed by a dot ("a.m.",
//     "e.g.", "U.S.A.") is one token, final dot included.
//   - Otherwise a word is a run of word characters, joined across a hyphen
//     between word characters ("anak-anak", "0812-3456-7890"), across . , : /
//     between ASCII digits ("1.000.000,00", "01.234.567.8-901.000", "10:30"),
//     and across an apostrophe between word characters ("don't", "Jum'at"). A
//     leading "+" right before a digit belongs to the number ("+62").
//   - The Indonesian clitic "-nya" is split off a hyphenated word ("KTP-nya"
//     gives "KTP", "-", "nya"), so that the word before it stays visible.
//   - Every other character is a kPunct token of its own.
// A dot between a lower-case and an upper-case letter ("Budi.NIK") is taken as
// two sentences run together: it ends a host name and an abbreviation.
#ifndef ZP_CORE_NLP_TOKENIZER_H_
#define ZP_CORE_NLP_TOKENIZER_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace zp::nlp {

enum class TokenKind : uint8_t {
  kWord,   // a word, a number, an address or an abbreviation
  kPunct,  // one punctuation or symbol character
  kSpace,  // a run of white space holding a line break
};

// Where one token lies in the text, in code points.
struct TokenSpan {
  int64_t start = 0;
  int64_t length = 0;
  TokenKind kind = TokenKind::kWord;

  friend bool operator==(const TokenSpan&, const TokenSpan&) = default;
};

// Replaces the contents of `out` with the tokens of `text`, in text order. The
// tokens do not overlap, and every character that is not white space lies in
// exactly one of them.
void Tokenize(std::u32string_view text, std::vector<TokenSpan>& out);

// Returns the tokens of `text`, as the overload above fills them.
std::vector<TokenSpan> Tokenize(std::u32string_view text);

}  // namespace zp::nlp

#endif  // ZP_CORE_NLP_TOKENIZER_H_
