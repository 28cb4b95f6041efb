/*
 * Tests the English lemmatizer: regular suffix rules, an irregular table, and words that must be
 * left alone, including Indonesian words that look inflected. When a word is reduced, the lemma
 * comes out in lower case. A word left unchanged keeps its case, as "Rekening", "KTP" and "Bank"
 * show. IsKnownBaseWord exposes the lower-case lexicon that the context-word test checks.
 */
#include "nlp/lemmatizer.h"

#include <gtest/gtest.h>

#include <string>

#include "nlp/lexicon.h"
#include "recognizer_context_words.h"
#include "text/code_points.h"

namespace zp::nlp {
namespace {

struct LemmaCase {
  const char* name;
  std::u32string word;
  std::u32string lemma;
};

// Compares UTF-8 copies so that a failing case prints readable text rather than char32_t values.
void ExpectLemmas(const LemmaCase* first, const LemmaCase* last) {
  for (const LemmaCase* c = first; c != last; ++c) {
    SCOPED_TRACE(c->name);
    EXPECT_EQ(text::ToUtf8(Lemmatize(c->word)), text::ToUtf8(c->lemma));
  }
}

TEST(LemmatizerTest, AppliesRegularRulesToKnownWords) {
  // Capitalised input still gets a lower-case lemma: "Accounts" gives "account" and "Numbers"
  // gives "number". Restoring a dropped e and undoing a doubled consonant are both required, as
  // "used" and "stopped" show.
  const LemmaCase cases[] = {
      {"plural_s", U"cards", U"card"},
      {"plural_s_after_e", U"fees", U"fee"},
      {"plural_es_after_ss", U"addresses", U"address"},
      {"plural_es_after_x", U"boxes", U"box"},
      {"plural_es_after_ch", U"branches", U"branch"},
      {"plural_s_keeping_e", U"prices", U"price"},
      {"plural_ies", U"companies", U"company"},
      {"plural_ies_to_y", U"salaries", U"salary"},
      {"plural_ie_s", U"cookies", U"cookie"},
      {"capitalised_plural", U"Accounts", U"account"},
      {"verb_s", U"verifies", U"verify"},
      {"verb_ed", U"opened", U"open"},
      {"verb_ed_restoring_e", U"used", U"use"},
      {"verb_ed_restoring_e_before_stem", U"cared", U"care"},
      {"verb_ed_doubled", U"stopped", U"stop"},
      {"verb_ed_doubled_r", U"transferred", U"transfer"},
      {"verb_ied", U"applied", U"apply"},
      {"verb_ing", U"billing", U"bill"},
      {"verb_ing_restoring_e", U"making", U"make"},
      {"verb_ing_care_not_car", U"caring", U"care"},
      {"verb_ing_doubled", U"running", U"run"},
      {"verb_ing_after_y", U"paying", U"pay"},
      {"capitalised_plural_of_context_word", U"Numbers", U"number"},
  };
  ExpectLemmas(std::begin(cases), std::end(cases));
}

TEST(LemmatizerTest, UsesTheIrregularTable) {
  // Irregular forms are matched regardless of case, so "Women" and "DID" are found, and the lemma
  // comes back lower case.
  const LemmaCase cases[] = {
      {"children", U"children", U"child"},
      {"went", U"went", U"go"},
      {"was", U"was", U"be"},
      {"is", U"is", U"be"},
      {"mice", U"mice", U"mouse"},
      {"people", U"people", U"person"},
      {"women", U"Women", U"woman"},
      {"teeth", U"teeth", U"tooth"},
      {"wives", U"wives", U"wife"},
      {"paid", U"paid", U"pay"},
      {"written", U"written", U"write"},
      {"has", U"has", U"have"},
      {"did", U"DID", U"do"},
      {"lying", U"lying", U"lie"},
      {"sent", U"sent", U"send"},
      {"criteria", U"criteria", U"criterion"},
  };
  ExpectLemmas(std::begin(cases), std::end(cases));
}

TEST(LemmatizerTest, LeavesUnknownWordsAsWritten) {
  // Unknown words, acronyms, numbers, addresses, non-ASCII words, contractions and hyphenated
  // words all come back exactly as written. "zorbings" ends like a plural of an -ing form, yet
  // stays unchanged.
  const LemmaCase cases[] = {
      {"indonesian_acronym_with_s", U"bpjs", U"bpjs"},
      {"indonesian_noun", U"pengeluaran", U"pengeluaran"},
      {"indonesian_ing_ending", U"rekening", U"rekening"},
      {"capitalised_keeps_case", U"Rekening", U"Rekening"},
      {"acronym", U"KTP", U"KTP"},
      {"indonesian_short", U"gaji", U"gaji"},
      {"known_base_keeps_case", U"Bank", U"Bank"},
      {"unknown_english_looking", U"zorbings", U"zorbings"},
      {"card_brand", U"diners", U"diners"},
      {"number", U"1.000.000,00", U"1.000.000,00"},
      {"email", U"budi@mail.co.id", U"budi@mail.co.id"},
      {"non_ascii", U"caf\u00E9s", U"caf\u00E9s"},
      {"contraction", U"don't", U"don't"},
      {"hyphenated", U"anak-anak", U"anak-anak"},
      {"punctuation", U".", U"."},
      {"empty", U"", U""},
      {"too_short_to_strip", U"as", U"as"},
      {"very_long", std::u32string(60, U'a') + U"s", std::u32string(60, U'a') + U"s"},
  };
  ExpectLemmas(std::begin(cases), std::end(cases));
}

TEST(LemmatizerTest, LeavesIndonesianWordsThatLookInflectedAlone) {
  // Common Indonesian words ending in -s, -es, -ed or -ing: no English rule
  // may touch them ("saling" is not "sale" + "-ing").
  const std::u32string_view words[] = {
      U"saling",   U"paling",   U"maling",  U"daring",  U"luring", U"baring", U"jaring", U"banding",
      U"tanding",  U"kering",   U"penting", U"asing",   U"pusing", U"kuning", U"miring", U"sering",
      U"piring",   U"kucing",   U"anjing",  U"kambing", U"daging", U"pening", U"anting", U"ranting",
      U"gasing",   U"dinding",  U"bising",  U"guling",  U"suling", U"tiling", U"baling", U"gunting",
      U"keliling", U"rekening", U"kas",     U"kelas",   U"tas",    U"gas",    U"bis",    U"pas",
      U"emas",     U"batas",    U"jelas",   U"bebas",   U"keras",  U"beras",  U"kertas", U"tugas",
      U"atas",     U"lemas",    U"manis",   U"habis",   U"gratis", U"garis",  U"baris",  U"tulis",
      U"jenis",    U"kasus",    U"terus",   U"harus",   U"bagus",  U"putus",  U"lulus",  U"kampus",
      U"khusus",   U"fokus",    U"pos",     U"kios",    U"bos",    U"proses", U"akses",  U"sukses",
      U"kursus",   U"tes",      U"les",     U"bpjs",    U"npwp",   U"pph",    U"thp",    U"pt",
      U"cv",       U"kk",       U"nik",
  };
  // Each word must come back unchanged. Stripping -ing, -s, -es or -ed must never yield an English
  // base, such as "sale" from "saling".
  for (std::u32string_view word : words) {
    SCOPED_TRACE(text::ToUtf8(word));
    EXPECT_EQ(Lemmatize(word), word);
  }
}

TEST(LemmatizerTest, LexiconKnowsEveryEnglishContextWord) {
  // Every English context word must be a base the lexicon knows, so a plural like "Numbers" can be
  // reduced to it. The lookup is case-sensitive, so "Card" is not found.
  for (std::string_view word : testing::kEnglishContextWords) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(IsKnownBaseWord(word));
  }
  EXPECT_FALSE(IsKnownBaseWord("rekening"));
  EXPECT_FALSE(IsKnownBaseWord("Card"));  // the lexicon is lower case
}

}  // namespace
}  // namespace zp::nlp
