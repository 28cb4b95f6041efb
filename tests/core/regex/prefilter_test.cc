/*
 * Tests Prefilter, which scans a UTF-8 text once for a set of compiled Regex objects and writes
 * one byte per expression into may_match: 1 where the expression may match, 0 where it cannot. A 0
 * for a text the engine matches would lose a match. The tests therefore compare the scan with
 * Regex::FindAll on fixed cases, on every case partner of chosen literals over the whole
 * code-point range, and on generated texts. always(i) marks an expression the prefilter cannot
 * narrow; such an expression gets 1 on every text, while the others are still scanned.
 */
#include "regex/prefilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../analysis/scan_corpus.h"
#include "regex/python_flags.h"
#include "text/code_points.h"

namespace zp::regex {
namespace {

constexpr uint32_t kDefault = kDefaultRecognizerFlags;

// `\x{...}` spelling of a code point, as a Python pattern writes it.
std::u32string EscapeForTest(char32_t c) {
  // Writes "\U" and eight hex digits, ten characters, so any code point up to 0x10FFFF fits the
  // 16-byte buffer with its terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\U%08x", static_cast<unsigned>(c));
  return text::FromUtf8(buffer);
}

// A pattern and a text to scan it in.
struct ScanCase {
  // Whether the engine finds any match in text; the scan must report exactly this, so a false case
  // also shows the scan can rule the pattern out.
  bool matches;
  const char* name;
  std::u32string pattern;
  uint32_t flags;
  std::u32string text;
};

// Returns the scan of `text` for `regex` alone.
std::vector<uint8_t> ScanOne(const Regex& regex, std::u32string_view text) {
  // A prefilter over a single expression, so may_match holds one byte.
  Prefilter prefilter({&regex});
  std::vector<uint8_t> may_match;
  prefilter.Scan(text::ToUtf8(text), may_match);
  return may_match;
}

// The scan reports an expression wherever the precise engine finds a match,
// and proves it absent where the text plainly cannot hold one.
TEST(PrefilterTest, AgreesWithThePreciseEngine) {
  // The true cases hold texts that match through Unicode case partners, non-ASCII digits and
  // spaces, or parts the scan can drop, such as look-arounds and anchors; the false cases lack a
  // required literal or digit run.
  const ScanCase cases[] = {
      {true, "kelvin sign is a caseless k", U"\\bktp\\b", kDefault, U"no \u212Atp here"},
      {true, "long s is a caseless s", U"saya", kDefault, U"\u017Faya"},
      {true, "kelvin sign in a class range", U"[j-l]tp", kDefault, U"\u212Atp"},
      {true, "dotted I is a caseless i", U"izin", kDefault, U"\u0130ZIN"},
      {true, "dotless i is a caseless I", U"ID", kDefault, U"\u0131d"},
      {true, "arabic-indic digits", U"\\b\\d{10}\\b", kDefault,
       U"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660"},
      {true, "mathematical digits", U"\\d\\d", 0, U"\U0001D7D9\U0001D7DA"},
      {true, "digit class", U"[\\d]{2}[.]", kDefault, U"\u0661\u0662."},
      {true, "combining mark", U"a\\W+b", 0, U"a\u0301b"},
      {true, "python space", U"x\\sy", 0, U"x\u001Cy"},
      {true, "non-breaking space", U"x\\sy", kDefault, U"x\u00A0y"},
      {true, "not a space", U"x\\Sy", 0, U"x\u180Ey"},
      {true, "look-behind dropped", U"(?<!\\w)(?:\\+62|0)8\\d", kDefault, U"+6281"},
      {true, "look-ahead dropped", U"\\d{2}(?![a-z])", 0, U"12"},
      {true, "case-sensitive scope", U"(?-i:\\bPT\\s[A-Z][a-z]+)", kDefault, U"PT Maju"},
      {true, "non-ascii literal caseless", U"\u00E9t\u00E9", kDefault, U"\u00C9T\u00C9"},
      {true, "caseless non-ascii class", U"[\u00E0-\u00FF]+x", kDefault, U"\u00C0x"},
      {true, "symbol class", U"[\\$\u20ac\u00a3]\\s?\\d", kDefault, U"\u20ac 3"},
      {true, "anchors dropped", U"^\\d+$", kMultiline, U"a\n12\nb"},
      {true, "dot without dotall", U"a.b", 0, U"a\u00E9b"},
      {true, "named group", U"(?P<n>ab)+c", 0, U"ababc"},
      {true, "lazy repeat", U"a.*?b", kDotAll, U"a\nb"},
      {true, "brace read literally", U"a{x", 0, U"a{x"},
      {true, "open bound", U"a{,2}b", 0, U"aab"},
      {true, "escaped punctuation", U"a\\.b\\-c", 0, U"a.b-c"},
      {true, "unicode escape", U"\\u00e9", kDefault, U"\u00C9"},
      {true, "ascii flag", U"\\b\\w+\\b", kAscii | kIgnoreCase, U"abc"},

      {false, "digit run in a text of words", U"\\b\\d{13}\\b", kDefault,
       U"tidak ada nomor di sini"},
      {false, "short digit runs", U"\\b\\d{13}\\b", kDefault, U"nomor 123 45"},
      {false, "company without its prefix", U"(?-i:\\bPT\\s[A-Z][a-z]+)", kDefault, U"ptmaju"},
      {false, "profile link", U"(?:https?://)?(?:www\\.)?facebook\\.com/([a-zA-Z0-9\\.]+)",
       kDefault, U"see https://example.com/budi"},
      {false, "amount with a symbol", U"(?<!\\d)(?:[\\$\u20ac]|USD|Rp)\\s?\\d", kDefault,
       U"12 dolar"},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto regex = Regex::Compile(c.pattern, c.flags);
    // Checks the case's premise against the engine first, so a wrong table entry fails here
    // instead of reading as a prefilter error.
    ASSERT_EQ(!regex->FindAll(c.text).empty(), c.matches);
    // Expecting exactly {matches} shows the true cases lose no match and the false cases are
    // narrowed.
    EXPECT_EQ(ScanOne(*regex, c.text), std::vector<uint8_t>{c.matches});
  }
}

// Every code point that a literal matches without regard to case, over the
// whole code-point range, is reported, both alone and in a class.
TEST(PrefilterTest, ReportsEveryCasePartner) {
  // Each code point sits at the index equal to its value, so a match's start is the code point
  // matched; surrogates, which UTF-8 cannot carry, become U+FFFD.
  std::u32string all(0x110000, U'\0');
  for (char32_t c = 0; c < all.size(); ++c) all[c] = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
  std::vector<char32_t> literals = {0x85,   0xa0,   0xa3,   0xa5,   0x130,  0x131,  0x1680,
                                    0x2028, 0x2029, 0x202f, 0x205f, 0x20ac, 0x3000, U'i',
                                    U'k',   U's',   0xe9,   0x212a, 0x17f,  0x3c3,  0x1e9e};
  for (char32_t c = 0x2000; c <= 0x200a; ++c) literals.push_back(c);
  for (char32_t literal : literals) {
    for (const bool in_class : {false, true}) {
      SCOPED_TRACE(std::to_string(literal) + (in_class ? " in a class" : ""));
      std::u32string pattern = EscapeForTest(literal);
      if (in_class) pattern = U"[" + pattern + U"]";
      const auto regex = Regex::Compile(pattern, kIgnoreCase);
      Prefilter prefilter({regex.get()});
      // A single literal must not fall back to always(), or every scan below would report 1
      // whatever the text held.
      ASSERT_FALSE(prefilter.always(0));
      // Each match is one code point the engine treats as equal to the literal under kIgnoreCase;
      // scanning that code point alone must report the expression.
      for (const text::Span& m : regex->FindAll(all)) {
        const std::u32string one(1, all[static_cast<size_t>(m.start)]);
        std::vector<uint8_t> may_match;
        prefilter.Scan(text::ToUtf8(one), may_match);
        EXPECT_EQ(may_match, std::vector<uint8_t>{1}) << "partner " << m.start;
      }
    }
  }
}

TEST(PrefilterTest, AlwaysReportsWhatItCannotWiden) {
  struct Case {
    const char* name;
    std::u32string pattern;
    uint32_t flags;
  };
  const Case cases[] = {
      {"back-reference", U"(a)\\1", 0},
      {"named back-reference", U"(?P<x>a)(?P=x)", 0},
      {"atomic group", U"(?>a+)b", 0},
      {"possessive repeat", U"a++b", 0},
      {"verbose", U"a b # comment", kVerbose},
      {"unicode property", U"\\p{Lu}x", 0},
      {"quantified look-ahead", U"x(?=y)*", 0},
      {"negated class with letters, caseless", U"[^a-c]x", kIgnoreCase},
      {"negated digit class", U"[^\\d]x", 0},
      {"matches only empty", U"(?=x)", 0},
      {"may match empty", U"a*", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto regex = Regex::Compile(c.pattern, c.flags);
    Prefilter prefilter({regex.get()});
    // For most of these patterns "zzz" holds no match, so the 1 in may_match can only come from
    // the expression being always reported.
    EXPECT_TRUE(prefilter.always(0));
    std::vector<uint8_t> may_match;
    prefilter.Scan("zzz", may_match);
    EXPECT_EQ(may_match, std::vector<uint8_t>{1});
  }
}

// One refused expression among others costs only itself its place in the scan.
TEST(PrefilterTest, RefusedExpressionLeavesTheOthersScanned) {
  const auto foo = Regex::Compile(U"\\bfoo\\b", kDefault);
  const auto empty = Regex::Compile(U"x*", kDefault);
  const auto bar = Regex::Compile(U"bar", kDefault);
  Prefilter prefilter({foo.get(), empty.get(), bar.get()});
  // x* may match empty, so it alone is always reported; in "a FOO", \bfoo\b is reported through
  // kDefault's caselessness, x* by always(), and bar gets 0.
  EXPECT_FALSE(prefilter.always(0));
  EXPECT_TRUE(prefilter.always(1));
  EXPECT_FALSE(prefilter.always(2));
  std::vector<uint8_t> may_match;
  prefilter.Scan("a FOO", may_match);
  EXPECT_EQ(may_match, (std::vector<uint8_t>{1, 1, 0}));
}

// Many expressions in one database, each checked against the precise engine
// on every generated text: a match the scan does not report would be lost.
TEST(PrefilterTest, IsASupersetOnGeneratedTexts) {
  // The list mixes word-bounded digit runs, case-scoped company names, caseless literals,
  // look-arounds, addresses and a back-reference, so one database holds both narrowable and
  // always-reported expressions.
  const std::u32string patterns[] = {
      U"\\b\\d{8}\\b",
      U"\\b0\\d{7}\\b",
      U"\\b\\d{16}\\b",
      U"[\\d]{2}[.][\\d]{3}",
      U"(?-i:\\b(?:PT|CV)\\s(?:[A-Z][a-z]+|[A-Z]{2,}))",
      U"\\bktp\\b",
      U"saya",
      U"[i]zin",
      U"\u00E7ali",
      U"\\w+\u0301",
      U"(?<!\\w)(?:\\+62|0|62)\\s?8[1-9]\\d{0,2}[-\\s]\\d{3,4}",
      U"(?<!\\d)(?:[\\$\u20ac\u00a3\u00a5]|USD|Rp)\\s?(?!0+(?:\\.\\d+)?$)\\d+",
      U"\\b(?!0+(?:\\.\\d+)?$)(?:\\d{1,3}(?:[.,]\\d{3})*|\\d{2,})(?:[.,]\\d{2})?\\b",
      U"(?:https?://)?(?:www\\.)?linkedin\\.com/(?:in|en)/([a-zA-Z0-9-]+)",
      U"x\\sy",
      U"\\S+@\\S+",
      U"^[a-z]+$",
      U"(a)\\1",
  };
  const uint32_t flag_sets[] = {kDefault, 0, kIgnoreCase, kAscii | kIgnoreCase, kMultiline};
  size_t ruled_out = 0;
  for (uint32_t flags : flag_sets) {
    // compiled keeps each expression alive for the whole flag set, since expressions holds only
    // raw pointers.
    std::vector<std::shared_ptr<const Regex>> compiled;
    std::vector<const Regex*> expressions;
    for (const auto& p : patterns) {
      compiled.push_back(Regex::Compile(p, flags));
      expressions.push_back(compiled.back().get());
    }
    Prefilter prefilter(expressions);
    for (unsigned seed = 1; seed <= 60; ++seed) {
      // The second argument runs from 40 (seed 7) to 40 + 6 * 30 = 220 (seed 6).
      const std::u32string text = analysis::testing::ScanCorpusText(seed, 40 + seed % 7 * 30);
      std::vector<uint8_t> may_match;
      prefilter.Scan(text::ToUtf8(text), may_match);
      for (size_t i = 0; i < expressions.size(); ++i) {
        const bool matches = !expressions[i]->FindAll(text).empty();
        // A match the scan marked 0 is the failure that matters; a 1 with no match is allowed.
        if (matches && !may_match[i]) {
          ADD_FAILURE() << "missed: pattern " << i << " flags " << flags << " seed " << seed;
        }
        // ruled_out counts zeros over all flag sets and seeds; requiring one keeps a scan that
        // reports 1 everywhere from passing.
        if (!may_match[i]) ++ruled_out;
      }
    }
  }
  EXPECT_GT(ruled_out, 0u);
}

}  // namespace
}  // namespace zp::regex
