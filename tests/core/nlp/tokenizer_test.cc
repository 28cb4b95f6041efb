/*
 * Tests Tokenize, which splits text into TokenSpan records of start, length and kind (word,
 * punctuation or space), with offsets in code points. A table of hand-written cases pins down the
 * rules for numbers, e-mail addresses, URLs and bare hosts, abbreviations, clitics, quotes and odd
 * white space. Both sides are compared through Describe, so a failure prints readable tokens.
 * ExpectWellFormed checks the invariants every output must keep, over sample letters, pathological
 * repeats and seeded MixedText. Further tests guard against quadratic rescanning of long dotted
 * runs and check that the overload filling a caller's vector replaces its contents.
 */
#include "nlp/tokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nlp/char_class.h"
#include "text/code_points.h"

namespace zp::nlp {
namespace {

// Short aliases keep the rows of the expected-token table narrow.
constexpr TokenKind kW = TokenKind::kWord;
constexpr TokenKind kP = TokenKind::kPunct;
constexpr TokenKind kS = TokenKind::kSpace;

// Holds the token's text rather than its length, so every row can be checked against the input it
// claims to point at.
struct ExpectedToken {
  TokenKind kind;
  int64_t start;
  std::u32string text;
};

// Renders a span as kind, start and quoted text, for example "punct 25 ','", so two token lists
// compare as strings and a mismatch shows the text. Any kind other than word or punct prints as
// "space".
std::string Describe(std::u32string_view text, const TokenSpan& span) {
  const char* kind = span.kind == kW ? "word" : span.kind == kP ? "punct" : "space";
  return std::string(kind) + " " + std::to_string(span.start) + " '" +
         text::ToUtf8(text.substr(span.start, span.length)) + "'";
}

// Worked examples of the rules from the table. "selesai.Kemudian" and "file.txt" split at the dot,
// while "a.m." and "U.S.A." stay whole. In "Rp.50.000", "Rp" and "." split off but the number
// keeps its inner dots. "-nya" after a word is split off, but "nyanya-nyanyi" stays whole. A
// trailing "." or "!" leaves a URL, but a comma inside it stays.
TEST(TokenizerTest, SplitsTextsIntoTokensAtTheirOffsets) {
  const struct {
    const char* name;
    // Offsets in these rows count code points. For example, in "odd_white_space" each no-break
    // space counts as one, placing "3201" at 5.
    std::u32string text;
    std::vector<ExpectedToken> tokens;
  } cases[] = {
      {"indonesian_identity_numbers",
       U"NIK saya 3201234567890001, NPWP: 01.234.567.8-901.000.",
       {{kW, 0, U"NIK"},
        {kW, 4, U"saya"},
        {kW, 9, U"3201234567890001"},
        {kP, 25, U","},
        {kW, 27, U"NPWP"},
        {kP, 31, U":"},
        {kW, 33, U"01.234.567.8-901.000"},
        {kP, 53, U"."}}},
      {"money_and_brackets",
       U"Gaji (take home pay) Rp 1.000.000,00; bonus Rp2.500.000.",
       {{kW, 0, U"Gaji"},
        {kP, 5, U"("},
        {kW, 6, U"take"},
        {kW, 11, U"home"},
        {kW, 16, U"pay"},
        {kP, 19, U")"},
        {kW, 21, U"Rp"},
        {kW, 24, U"1.000.000,00"},
        {kP, 36, U";"},
        {kW, 38, U"bonus"},
        {kW, 44, U"Rp2.500.000"},
        {kP, 55, U"."}}},
      {"phone_numbers",
       U"Hubungi 0812-3456-7890 atau +62 812-3456-7890!",
       {{kW, 0, U"Hubungi"},
        {kW, 8, U"0812-3456-7890"},
        {kW, 23, U"atau"},
        {kW, 28, U"+62"},
        {kW, 32, U"812-3456-7890"},
        {kP, 45, U"!"}}},
      {"plus_not_before_digit",
       U"a + b +c",
       {{kW, 0, U"a"}, {kP, 2, U"+"}, {kW, 4, U"b"}, {kP, 6, U"+"}, {kW, 7, U"c"}}},
      {"email_addresses",
       U"E-mail: budi.santoso+kerja@mail.co.id, (siti_a@example.com).",
       {{kW, 0, U"E-mail"},
        {kP, 6, U":"},
        {kW, 8, U"budi.santoso+kerja@mail.co.id"},
        {kP, 37, U","},
        {kP, 39, U"("},
        {kW, 40, U"siti_a@example.com"},
        {kP, 58, U")"},
        {kP, 59, U"."}}},
      {"email_glued_sentence",
       U"Kirim ke budi@gmail.com.Terima kasih",
       {{kW, 0, U"Kirim"},
        {kW, 6, U"ke"},
        {kW, 9, U"budi@gmail.com"},
        {kP, 23, U"."},
        {kW, 24, U"Terima"},
        {kW, 31, U"kasih"}}},
      {"not_an_email",
       U"harga @ 5 dan user@ atau @budi",
       {{kW, 0, U"harga"},
        {kP, 6, U"@"},
        {kW, 8, U"5"},
        {kW, 10, U"dan"},
        {kW, 14, U"user"},
        {kP, 18, U"@"},
        {kW, 20, U"atau"},
        {kP, 25, U"@"},
        {kW, 26, U"budi"}}},
      {"url_with_scheme_and_trailing_punctuation",
       U"Lihat https://www.example.com/path?q=1&r=2. Atau http://x.id/a,b!",
       {{kW, 0, U"Lihat"},
        {kW, 6, U"https://www.example.com/path?q=1&r=2"},
        {kP, 42, U"."},
        {kW, 44, U"Atau"},
        {kW, 49, U"http://x.id/a,b"},
        {kP, 64, U"!"}}},
      {"url_brackets",
       U"(https://id.wikipedia.org/wiki/Foo_(bar)) dan [http://a.com/x]",
       {{kP, 0, U"("},
        {kW, 1, U"https://id.wikipedia.org/wiki/Foo_(bar)"},
        {kP, 40, U")"},
        {kW, 42, U"dan"},
        {kP, 46, U"["},
        {kW, 47, U"http://a.com/x"},
        {kP, 61, U"]"}}},
      {"bare_hosts",
       U"Buka www.bpjs-kesehatan.go.id, example.com/daftar atau situs.com:8080.",
       {{kW, 0, U"Buka"},
        {kW, 5, U"www.bpjs-kesehatan.go.id"},
        {kP, 29, U","},
        {kW, 31, U"example.com/daftar"},
        {kW, 50, U"atau"},
        {kW, 55, U"situs.com:8080"},
        {kP, 69, U"."}}},
      {"dotted_words_that_are_not_hosts",
       U"file.txt selesai.Kemudian Budi.NIK Rp.50.000",
       {{kW, 0, U"file"},
        {kP, 4, U"."},
        {kW, 5, U"txt"},
        {kW, 9, U"selesai"},
        {kP, 16, U"."},
        {kW, 17, U"Kemudian"},
        {kW, 26, U"Budi"},
        {kP, 30, U"."},
        {kW, 31, U"NIK"},
        {kW, 35, U"Rp"},
        {kP, 37, U"."},
        {kW, 38, U"50.000"}}},
      {"abbreviations",
       U"At 9 a.m. (e.g. U.S.A.) No.KTP: S.H.",
       {{kW, 0, U"At"},
        {kW, 3, U"9"},
        {kW, 5, U"a.m."},
        {kP, 10, U"("},
        {kW, 11, U"e.g."},
        {kW, 16, U"U.S.A."},
        {kP, 22, U")"},
        {kW, 24, U"No"},
        {kP, 26, U"."},
        {kW, 27, U"KTP"},
        {kP, 30, U":"},
        {kW, 32, U"S.H."}}},
      {"hyphens_and_apostrophes",
       U"anak-anak don't O'Brien Jum\u2019at -- 'kutip' dogs'",
       {{kW, 0, U"anak-anak"},
        {kW, 10, U"don't"},
        {kW, 16, U"O'Brien"},
        {kW, 24, U"Jum\u2019at"},
        {kP, 31, U"-"},
        {kP, 32, U"-"},
        {kP, 34, U"'"},
        {kW, 35, U"kutip"},
        {kP, 40, U"'"},
        {kW, 42, U"dogs"},
        {kP, 46, U"'"}}},
      {"nya_clitic",
       U"KTP-nya hilang, NIK-Nya juga; tapi nyanya-nyanyi",
       {{kW, 0, U"KTP"},
        {kP, 3, U"-"},
        {kW, 4, U"nya"},
        {kW, 8, U"hilang"},
        {kP, 14, U","},
        {kW, 16, U"NIK"},
        {kP, 19, U"-"},
        {kW, 20, U"Nya"},
        {kW, 24, U"juga"},
        {kP, 28, U";"},
        {kW, 30, U"tapi"},
        {kW, 35, U"nyanya-nyanyi"}}},
      {"numbers_with_separators",
       U"10:30, 12/05/2024 v1.2.3 3,5% -7 1.",
       {{kW, 0, U"10:30"},
        {kP, 5, U","},
        {kW, 7, U"12/05/2024"},
        {kW, 18, U"v1.2.3"},
        {kW, 25, U"3,5"},
        {kP, 28, U"%"},
        {kP, 30, U"-"},
        {kW, 31, U"7"},
        {kW, 33, U"1"},
        {kP, 34, U"."}}},
      {"quotes_and_brackets",
       U"\"Quoted\" [a] {b} \u00ABc\u00BB \u201Cd\u201D \u00BFe?",
       {{kP, 0, U"\""},
        {kW, 1, U"Quoted"},
        {kP, 7, U"\""},
        {kP, 9, U"["},
        {kW, 10, U"a"},
        {kP, 11, U"]"},
        {kP, 13, U"{"},
        {kW, 14, U"b"},
        {kP, 15, U"}"},
        {kP, 17, U"\u00AB"},
        {kW, 18, U"c"},
        {kP, 19, U"\u00BB"},
        {kP, 21, U"\u201C"},
        {kW, 22, U"d"},
        {kP, 23, U"\u201D"},
        {kP, 25, U"\u00BF"},
        {kW, 26, U"e"},
        {kP, 27, U"?"}}},
      {"odd_white_space",
       U"NIK\u00A0\u00A03201\u3000nama\u2002Budi\x09"
       U"x\x1F"
       U"y\u180Ez",
       {{kW, 0, U"NIK"},
        {kW, 5, U"3201"},
        {kW, 10, U"nama"},
        {kW, 15, U"Budi"},
        {kW, 20, U"x"},
        {kW, 22, U"y"},
        {kP, 23, U"\u180E"},
        {kW, 24, U"z"}}},
      {"line_breaks_form_space_tokens",
       U"Nama: Budi\x0D"
       U"\x0A"
       U"\x0D"
       U"\x0A"
       U"NIK  \x0A"
       U" 3201\u2028x\x1C"
       U"y\x0B"
       U"z",
       {{kW, 0, U"Nama"},
        {kP, 4, U":"},
        {kW, 6, U"Budi"},
        {kS, 10,
         U"\x0D"
         U"\x0A"
         U"\x0D"
         U"\x0A"},
        {kW, 14, U"NIK"},
        {kS, 17,
         U"  \x0A"
         U" "},
        {kW, 21, U"3201"},
        {kS, 25, U"\u2028"},
        {kW, 26, U"x"},
        {kS, 27, U"\x1C"},
        {kW, 28, U"y"},
        {kS, 29, U"\x0B"},
        {kW, 30, U"z"}}},
      {"leading_and_trailing_white_space",
       U"\x0A"
       U"  KTP  ",
       {{kS, 0,
         U"\x0A"
         U"  "},
        {kW, 3, U"KTP"}}},
      {"replacement_character_and_symbols",
       U"Bud\uFFFDi \u20AC5 \u00A92024 \U0001F600ok caf\u00E9",
       {{kW, 0, U"Bud"},
        {kP, 3, U"\uFFFD"},
        {kW, 4, U"i"},
        {kP, 6, U"\u20AC"},
        {kW, 7, U"5"},
        {kP, 9, U"\u00A9"},
        {kW, 10, U"2024"},
        {kP, 15, U"\U0001F600"},
        {kW, 16, U"ok"},
        {kW, 19, U"caf\u00E9"}}},
      {"failed_scans_do_not_hide_later_matches",
       U"Situs:example.com/x, a.b:c@x.com, ab.cdef.e.g.",
       {{kW, 0, U"Situs"},
        {kP, 5, U":"},
        {kW, 6, U"example.com/x"},
        {kP, 19, U","},
        {kW, 21, U"a"},
        {kP, 22, U"."},
        {kW, 23, U"b"},
        {kP, 24, U":"},
        {kW, 25, U"c@x.com"},
        {kP, 32, U","},
        {kW, 34, U"ab"},
        {kP, 36, U"."},
        {kW, 37, U"cdef"},
        {kP, 41, U"."},
        {kW, 42, U"e.g."}}},
      {"empty", U"", {}},
      {"only_blanks",
       U" \x09"
       U"\u00A0 ",
       {}},

  };
  // Blank runs without a line break, such as the tabs and no-break spaces of "odd_white_space",
  // produce no token. A run holding a break becomes one space token over the whole run, for
  // example "  \n " at 17. Only the leading run of "leading_and_trailing_white_space" becomes a
  // token, because the trailing one has no break.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TokenSpan> tokens = Tokenize(c.text);
    std::vector<std::string> got;
    for (const TokenSpan& span : tokens) got.push_back(Describe(c.text, span));
    std::vector<std::string> want;
    for (const ExpectedToken& e : c.tokens) {
      // The expected span takes its length from the row's text, so a row's length can never
      // disagree with its text.
      want.push_back(Describe(c.text, {e.start, static_cast<int64_t>(e.text.size()), e.kind}));
      // The table's own offsets must point at its token texts.
      EXPECT_EQ(c.text.substr(e.start, e.text.size()), e.text);
    }
    EXPECT_EQ(got, want);
  }
}

// Checks what must hold for every text: tokens in order and apart, each
// character that is not white space in exactly one token, white space only in
// kSpace tokens, and a kSpace token wherever a blank run holds a line break.
void ExpectWellFormed(std::u32string_view text, const std::vector<TokenSpan>& tokens) {
  // owner[k] is the index of the token covering code point k, or -1 when none does. The second
  // pass uses it to find characters that no token covers.
  std::vector<int> owner(text.size(), -1);
  int64_t previous_end = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TokenSpan& t = tokens[i];
    ASSERT_GT(t.length, 0) << "token " << i;
    // Each start must not come before the previous end, so tokens are in order and never overlap.
    // Gaps are allowed here and checked for blanks only below.
    ASSERT_GE(t.start, previous_end) << "token " << i << " overlaps or is out of order";
    ASSERT_LE(t.start + t.length, static_cast<int64_t>(text.size())) << "token " << i;
    previous_end = t.start + t.length;
    bool has_break = false;
    for (int64_t k = t.start; k < t.start + t.length; ++k) {
      owner[k] = static_cast<int>(i);
      // A character is white space exactly when its token is a space token. Space tokens hold
      // nothing else, and other tokens never contain a blank.
      EXPECT_EQ(IsSpace(text[k]), t.kind == kS) << "token " << i << " at " << k;
      has_break = has_break || IsLineBreak(text[k]);
    }
    if (t.kind == kS) {
      EXPECT_TRUE(has_break) << "token " << i;
      // A space token spans its whole blank run.
      EXPECT_TRUE(t.start == 0 || !IsSpace(text[t.start - 1])) << "token " << i;
      // previous_end has already moved to this token's end, so this tests the character just after
      // the token.
      EXPECT_TRUE(previous_end == static_cast<int64_t>(text.size()) || !IsSpace(text[previous_end]))
          << "token " << i;
    }
    if (t.kind == kP) {
      // Punctuation tokens are always a single code point; "--" comes out as two.
      EXPECT_EQ(t.length, 1) << "token " << i;
    }
  }
  // Every non-blank character and every line break must be owned by some token. Blanks away from a
  // line break may be left in no token.
  for (size_t k = 0; k < text.size(); ++k) {
    if (!IsSpace(text[k])) {
      EXPECT_GE(owner[k], 0) << "character " << k << " is in no token";
    } else if (IsLineBreak(text[k])) {
      EXPECT_GE(owner[k], 0) << "line break " << k << " is in no space token";
    }
  }
}

// Returns a text of `length` characters drawn from pieces that exercise every
// rule, in an order fixed by `seed`.
std::u32string MixedText(uint32_t seed, size_t length) {
  const std::u32string_view pieces[] = {
      U"a",      U"Z",      U"7",      U"0",         U".",          U",",       U":",      U"/",
      U"-",      U"'",      U"\u2019", U"@",         U"+",          U"(",       U")",      U"[",
      U"]",      U"\"",     U"!",      U"?",         U"_",          U"%",       U"#",      U" ",
      U" ",      U"\n",     U"\r\n",   U"\t",        U"\u00A0",     U"\u3000",  U"\u2028", U"\x1C",
      U"\u180E", U"\uFFFD", U"\u00E9", U"\u0301",    U"\U0001F600", U"http://", U"www.",   U".com",
      U".id",    U"nya",    U"a.m.",   U"mail@x.co", U"NIK",        U"ktp",
  };
  std::u32string text;
  uint32_t state = seed;
  while (text.size() < length) {
    // A linear congruential step. Unsigned arithmetic wraps modulo 2^32, and dropping the low 8
    // bits avoids their short cycles. Whole pieces are appended, so the text can overshoot
    // `length` by up to one piece.
    state = state * 1664525u + 1013904223u;
    text += pieces[(state >> 8) % std::size(pieces)];
  }
  return text;
}

TEST(TokenizerTest, TokensCoverEveryNonBlankCharacterOnce) {
  const struct {
    const char* name;
    std::u32string text;
  } cases[] = {
      {"indonesian_letter",
       U"Yth. Bapak/Ibu,\r\n\r\nNIK: 3201234567890001 (KTP-nya terlampir); NPWP "
       U"01.234.567.8-901.000.\nRekening BCA 123-456-789, a.n. Budi.\n\nSalam,\n\t-- Siti"},
      {"english_with_addresses",
       U"Email john.doe@example.com or visit https://example.com/a?b=(c)). Call +1 "
       U"(555) 010-9999 at 9 a.m. Don't forget the kids' passports!"},
      {"odd_white_space_and_symbols",
       U"\u3000\u00A0x\u2028\u2029y\x1C\x1D\x1E\x1Fz\x0B\x0C\u180E\u200B\uFFFD\u00AD"
       U"caf\u00E9\u0301 \U0001F600\u2764\uFE0F \u20AC100 \u00BFqu\u00E9?"},
      {"pathological_repeats", std::u32string(2000, U'.') + std::u32string(500, U'a') + U"@" +
                                   std::u32string(300, U'-') + U"x.y.z.w." +
                                   std::u32string(400, U'@')},
      {"mixed_seed_1", MixedText(1, 4000)},
      {"mixed_seed_2", MixedText(2, 4000)},
      {"mixed_seed_3", MixedText(3, 4000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These texts have no expected token list; only the invariants are checked.
    ExpectWellFormed(c.text, Tokenize(c.text));
  }
}

TEST(TokenizerTest, LongRunsOfSeparatedLabelsStayLinear) {
  // A matcher that rescanned the rest of the run from every token start would
  // be quadratic here; what the memo of failed scans skips must not change the
  // plain split.
  std::u32string labels;
  for (int i = 0; i < 20000; ++i) labels += U"abcd.";
  labels += U"Xyz";
  const std::vector<TokenSpan> tokens = Tokenize(labels);
  // Each "abcd." yields a word and a dot, giving 40000 tokens, and "Xyz" adds one more. "Xyz"
  // starts at 20000 × 5 = 100000.
  ASSERT_EQ(tokens.size(), 40001u);
  EXPECT_EQ(tokens.front(), (TokenSpan{0, 4, kW}));
  EXPECT_EQ(tokens[1], (TokenSpan{4, 1, kP}));
  EXPECT_EQ(tokens.back(), (TokenSpan{100000, 3, kW}));
}

TEST(TokenizerTest, ReusesTheOutputVector) {
  // The vector starts with a stale span. Tokenize must replace its contents rather than append,
  // and empty text must leave it empty.
  std::vector<TokenSpan> out = {{7, 7, kP}};
  Tokenize(U"dua kata", out);
  EXPECT_EQ(out, (std::vector<TokenSpan>{{0, 3, kW}, {4, 4, kW}}));
  Tokenize(U"", out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zp::nlp
