/*
 * Tests two NlpArtifacts helpers. KeywordsOfLemmas lowers each lemma the way Python's `str.lower`
 * does, dropping only empty lemmas and keeping order and repeats. FromLists builds artifacts whose
 * KeywordStrings and LemmaStrings read back the lists it was given.
 */
#include "nlp/nlp_artifacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zp::nlp {
namespace {

TEST(NlpArtifactsTest, KeywordsOfLemmasAreTheNonEmptyLemmasLowerCased) {
  const struct {
    const char* name;
    std::vector<std::u32string> lemmas;
    std::vector<std::u32string> keywords;
  } cases[] = {
      {"none", {}, {}},
      {"lower case kept", {U"bank", U"akun"}, {U"bank", U"akun"}},
      {"upper case lowered", {U"NIK", U"Rekening"}, {U"nik", U"rekening"}},
      {"empty lemmas dropped", {U"", U"kk", U""}, {U"kk"}},
      {"repeats and order kept", {U"b", U"A", U"b"}, {U"b", U"a", U"b"}},
      // str.lower: dotted capital I becomes i and a combining dot; final sigma.
      {"full case mapping",
       {U"\u0130STANBUL", U"\u039F\u03A3"},
       {U"i\u0307stanbul", U"\u03BF\u03C2"}},
      {"punctuation and blanks are lemmas too", {U",", U" "}, {U",", U" "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NlpArtifacts::KeywordsOfLemmas(c.lemmas), c.keywords);
  }
}

TEST(NlpArtifactsTest, DerivedKeywordsAreTheArtifactsKeywords) {
  const std::vector<std::u32string> lemmas = {U"Nomor", U"", U"KTP"};
  // The lemma list keeps its empty entry, so LemmaStrings still returns all three lemmas.
  // KeywordStrings holds only the two non-empty ones, lowered.
  const NlpArtifacts a =
      NlpArtifacts::FromLists({}, {}, lemmas, NlpArtifacts::KeywordsOfLemmas(lemmas));
  EXPECT_EQ(a.KeywordStrings(), (std::vector<std::u32string>{U"nomor", U"ktp"}));
  EXPECT_EQ(a.LemmaStrings(), lemmas);
}

}  // namespace
}  // namespace zp::nlp
