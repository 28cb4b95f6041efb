// Test support: generated texts for comparing the one-pass scan with running
// every pattern: the shared generated words, plus digit runs of the lengths
// the identity-number patterns count, code points whose case partners are
// ASCII (Kelvin sign, long s, dotted and dotless i), digits of other scripts,
// company and project names, profile links and amounts.
#ifndef ZP_TESTS_CORE_ANALYSIS_SCAN_CORPUS_H_
#define ZP_TESTS_CORE_ANALYSIS_SCAN_CORPUS_H_

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../nlp/generated_text.h"

namespace zp::analysis::testing {

inline std::u32string ScanCorpusText(unsigned seed, size_t pieces) {
  static const std::u32string_view kPieces[] = {
      U"PT Maju Jaya",
      U"CV ABADI",
      U"pt sinar",
      U"Project Falcon",
      U"project falcon",
      U"Quorvex",
      U"yavrek quelbrix",
      U"ONDRAVIX PEMTAL",
      U"Kyvornel7",
      U"_Zundrix",
      U"facebook.com/budi.s",
      U"www.linkedin.com/in/a-b",
      U"Rp 1.500.000",
      U"$ 12.50",
      U"\u20ac3,000",
      U"USD0",
      U"\u212Atp",
      U"\u017Faya",
      U"\u0130ZIN",
      U"\u0131d",
      U"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660",
      U"+62 812-3456-7890",
      U"0812 345 6789",
      U"6281234567890",
      U"01.234.567.8-901.234",
      U"3201011201990001",
      U"\u00B2\u00B3",
      U"\u2167",
      U"a\u0301b",
      U"x\u00A0y",
      U"\u001Ct",
      U"\u180E",
      U"\U0001D7D9\U0001D7DA",
  };
  std::mt19937 rng(seed);
  std::u32string out = nlp::testing::GeneratedText(seed, pieces);
  std::u32string mixed;
  for (size_t i = 0; i < pieces; ++i) {
    switch (rng() % 4) {
      case 0: {  // a digit run of a counted length, glued or not
        static const int kLengths[] = {7, 8, 9, 10, 12, 13, 14, 15, 16, 17};
        const int n = kLengths[rng() % std::size(kLengths)];
        if (rng() % 5 == 0) mixed += U'a';
        for (int d = 0; d < n; ++d) mixed += (d == 0 && rng() % 2) ? U'0' : U'0' + rng() % 10;
        if (rng() % 5 == 0) mixed += U'_';
        break;
      }
      case 1:
        mixed += kPieces[rng() % std::size(kPieces)];
        break;
      default: {
        const size_t at = rng() % out.size();
        mixed += out.substr(at, 1 + rng() % 12);
      }
    }
    mixed += (rng() % 3) ? U" " : U"\n";
  }
  return out + U"\n" + mixed;
}

}  // namespace zp::analysis::testing

#endif  // ZP_TESTS_CORE_ANALYSIS_SCAN_CORPUS_H_
