// Test support: long, varied texts made from a fixed seed, mixing context
// words (any letter case), stop words, English inflections, Indonesian words,
// numbers with separators, addresses, punctuation and line breaks, so that a
// new code path can be compared with a plain one on many tokens.
#ifndef ZP_TESTS_CORE_NLP_GENERATED_TEXT_H_
#define ZP_TESTS_CORE_NLP_GENERATED_TEXT_H_

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zp::nlp::testing {

inline std::u32string GeneratedText(unsigned seed, size_t words) {
  static const std::u32string_view kWords[] = {
      U"nomor",      U"Rekening",  U"rekening",  U"BANK",
      U"bankku",     U"kartu",     U"kredit",    U"NIK",
      U"ktp",        U"saya",      U"dan",       U"the",
      U"was",        U"children",  U"Accounts",  U"paid",
      U"billing",    U"telepon",   U"kontak",    U"gaji",
      U"Rp",         U"anak-anak", U"KTP-nya",   U"Jum'at",
      U"don't",      U"caf\u00E9", U"\u0130ZIN", U"\u00C7ALI\u015EMA",
      U"\U0001F600", U"pt",        U"Maju",      U"npwp",
      U"id",         U"nomor",     U"ya",        U"of",
      U"number",     U"card",      U"valid",     U"thru",
      U"e.g.",
  };
  static const std::u32string_view kSeparators[] = {U" ",  U" ",  U" ",  U", ", U". ",
                                                    U"\n", U" (", U") ", U": ", U"  \n\n "};
  std::mt19937 rng(seed);
  std::u32string out;
  for (size_t i = 0; i < words; ++i) {
    switch (rng() % 8) {
      case 0: {  // a number, sometimes grouped
        const int groups = 1 + static_cast<int>(rng() % 3);
        for (int g = 0; g < groups; ++g) {
          if (g) out += (rng() % 2) ? U'-' : U'.';
          for (int d = 0; d < 3 + static_cast<int>(rng() % 4); ++d) out += U'0' + rng() % 10;
        }
        break;
      }
      case 1:
        out += (rng() % 2) ? U"budi.santoso@mail.co.id" : U"https://example.co.id/a?b=1";
        break;
      default:
        out += kWords[rng() % std::size(kWords)];
    }
    out += kSeparators[rng() % std::size(kSeparators)];
  }
  return out;
}

}  // namespace zp::nlp::testing

#endif  // ZP_TESTS_CORE_NLP_GENERATED_TEXT_H_
