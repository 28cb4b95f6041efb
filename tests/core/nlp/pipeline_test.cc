/*
 * Tests the built-in pipeline end to end. Pipeline::Builtin hands out one shared instance for the
 * only known model name. Process turns text into NlpArtifacts with tokens, code-point offsets,
 * lemmas, stop, punctuation and space flags, and keywords. Keywords are the lowered lemmas of word
 * tokens that are not stop words, kept as string ids that are read through LemmaId, LowerId and
 * String. One test rebuilds every result from Tokenize, Lemmatize, IsStopWord and ToLower on
 * generated text, and another runs Process from eight threads on the shared instance.
 */
#include "nlp/pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "generated_text.h"
#include "nlp/lemmatizer.h"
#include "nlp/lower_case.h"
#include "nlp/stop_words.h"
#include "nlp/tokenizer.h"
#include "recognizer_context_words.h"
#include "text/code_points.h"

namespace zp::nlp {
namespace {

// Returns a reference; the address check at 324 shows each call yields the same object.
const Pipeline& Default() { return Pipeline::Builtin("en_core_web_sm"); }

// Subtracting 0x20 maps a–z onto A–Z and leaves every other code point as it is, so each all-ASCII
// context word gets an upper-case spelling.
std::u32string AsciiUpper(std::u32string_view word) {
  std::u32string out(word);
  for (char32_t& c : out) {
    if (c >= U'a' && c <= U'z') c -= 0x20;
  }
  return out;
}

// Converted to UTF-8 so that gtest failure output prints readable strings.
std::vector<std::string> Utf8(const std::vector<std::u32string>& words) {
  std::vector<std::string> out;
  for (const std::u32string& w : words) out.push_back(text::ToUtf8(w));
  return out;
}

TEST(PipelineTest, KnowsOnlyTheBuiltinModelName) {
  EXPECT_TRUE(Pipeline::IsBuiltin("en_core_web_sm"));
  EXPECT_EQ(Default().model_name(), "en_core_web_sm");
  EXPECT_EQ(&Default(), &Pipeline::Builtin(kDefaultModelName));
  const struct {
    const char* name;
    std::string model_name;
  } unknown[] = {
      {"other_model", "en_core_web_lg"},
      {"different_case", "EN_CORE_WEB_SM"},
      {"empty", ""},
  };
  for (const auto& c : unknown) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Pipeline::IsBuiltin(c.model_name));
    // Builtin must throw std::invalid_argument carrying kUnknownModelMessage followed by the name
    // in single quotes. For the empty name, that message ends in ''. Returning normally is
    // reported as a failure.
    try {
      Pipeline::Builtin(c.model_name);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string(kUnknownModelMessage) + "'" + c.model_name + "'");
    }
  }
}

TEST(PipelineTest, EveryContextWordAloneIsAKeyword) {
  for (std::u32string_view word : testing::kContextWords) {
    SCOPED_TRACE(text::ToUtf8(word));
    // Each word is tried as written and in upper case. Both spellings must give one token whose
    // only keyword is the lower-case word, so lowering happens after lemmatizing.
    for (const std::u32string& written : {std::u32string(word), AsciiUpper(word)}) {
      const nlp::NlpArtifacts a = Default().Process(written, "en");
      ASSERT_EQ(a.tokens.size(), 1u);
      EXPECT_EQ(Utf8(a.KeywordStrings()), std::vector<std::string>{text::ToUtf8(word)});
      EXPECT_TRUE(a.IsKeyword(std::u32string(word)));
    }
  }
}

TEST(PipelineTest, IndonesianWordsKeepTheirLemmaAndLowerCaseAsKeywords) {
  const struct {
    const char* name;
    std::u32string text;
    std::u32string lemma;
    std::u32string keyword;
  } cases[] = {
      {"acronym_ending_in_s", U"bpjs", U"bpjs", U"bpjs"},
      {"noun", U"pengeluaran", U"pengeluaran", U"pengeluaran"},
      {"capitalised_ing_ending", U"Rekening", U"Rekening", U"rekening"},
      {"upper_case_acronym", U"KTP", U"KTP", U"ktp"},
      {"english_plural", U"Accounts", U"account", U"account"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Processed with language "id", yet "Accounts" still lemmatizes to "account". Lemmas keep
    // their case ("KTP"), while keywords are lowered.
    const nlp::NlpArtifacts a = Default().Process(c.text, "id");
    ASSERT_EQ(a.tokens.size(), 1u);
    EXPECT_EQ(text::ToUtf8(a.Lemma(0)), text::ToUtf8(c.lemma));
    EXPECT_EQ(Utf8(a.KeywordStrings()), std::vector<std::string>{text::ToUtf8(c.keyword)});
  }
}

// The flags default to false, so a table row lists only up to its last true flag.
struct ExpectedToken {
  int64_t idx;
  int64_t length;
  std::u32string lemma;
  bool is_stop = false;
  bool is_punct = false;
  bool is_space = false;
};

TEST(PipelineTest, FillsEveryMemberOfTheArtifacts) {
  const struct {
    const char* name;
    std::u32string text;
    std::string language;
    std::vector<ExpectedToken> tokens;
    std::vector<std::string> keywords;
  } cases[] = {
      {"english_sentence",
       U"The children paid their bills to Bank BCA.",
       "en",
       {{0, 3, U"The", true},
        {4, 8, U"child"},
        {13, 4, U"pay"},
        {18, 5, U"their", true},
        {24, 5, U"bill"},
        {30, 2, U"to", true},
        {33, 4, U"Bank"},
        {38, 3, U"BCA"},
        {41, 1, U".", false, true}},
       {"child", "pay", "bill", "bank", "bca"}},
      {"indonesian_with_line_break",
       U"Nomor KTP:\n\n3201234567890001 (KTP)",
       "id",
       {{0, 5, U"Nomor"},
        {6, 3, U"KTP"},
        {9, 1, U":", false, true},
        {10, 2, U"\n\n", false, false, true},
        {12, 16, U"3201234567890001"},
        {29, 1, U"(", false, true},
        {30, 3, U"KTP"},
        {33, 1, U")", false, true}},
       {"nomor", "ktp", "3201234567890001", "ktp"}},
      {"offsets_in_code_points",
       U"\U0001F600 caf\u00E9 \u0130ZIN was",
       "id",
       {{0, 1, U"\U0001F600", false, true},
        {2, 4, U"caf\u00E9"},
        {7, 4, U"\u0130ZIN"},
        {12, 3, U"be", true}},
       {text::ToUtf8(U"caf\u00E9"), text::ToUtf8(U"i\u0307zin")}},
      {"empty", U"", "en", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const nlp::NlpArtifacts a = Default().Process(c.text, c.language);
    EXPECT_EQ(a.language, c.language);
    ASSERT_EQ(a.tokens.size(), c.tokens.size());
    ASSERT_EQ(a.TokensIndices().size(), c.tokens.size());
    ASSERT_EQ(a.lemma_count(), c.tokens.size());
    for (size_t i = 0; i < c.tokens.size(); ++i) {
      SCOPED_TRACE("token " + std::to_string(i));
      const nlp::Token& got = a.tokens[i];
      const ExpectedToken& want = c.tokens[i];
      EXPECT_EQ(got.idx, want.idx);
      EXPECT_EQ(got.length, want.length);
      EXPECT_EQ(text::ToUtf8(a.Lemma(i)), text::ToUtf8(want.lemma));
      EXPECT_EQ(got.is_stop, want.is_stop);
      EXPECT_EQ(got.is_punct, want.is_punct);
      EXPECT_EQ(got.is_space, want.is_space);
      EXPECT_EQ(a.TokensIndices()[i], got.idx);
    }
    EXPECT_EQ(Utf8(a.KeywordStrings()), c.keywords);
    for (const auto& keyword : a.KeywordStrings()) EXPECT_TRUE(a.IsKeyword(keyword));
    // A lemma's lowered id is a keyword exactly when its token is neither stop, punctuation nor
    // space. "KTP" appears twice and both occurrences must map to the one keyword id.
    for (size_t i = 0; i < a.lemma_count(); ++i) {
      const bool keyword = !a.tokens[i].is_stop && !a.tokens[i].is_punct && !a.tokens[i].is_space;
      EXPECT_EQ(a.IsKeywordId(a.LowerId(a.LemmaId(i))), keyword);
    }
  }
}

TEST(PipelineTest, AgreesWithItsPartsRunOneByOne) {
  // The artifacts keep lemmas and keywords as ids of the text's strings; they
  // must read back as the tokenizer, lemmatizer and stop words give them.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Twenty seeded texts of 5000 characters each.
    const std::u32string text = testing::GeneratedText(seed, 5000);
    const nlp::NlpArtifacts a = Default().Process(text, "id");
    const std::vector<TokenSpan> spans = Tokenize(text);
    ASSERT_EQ(a.tokens.size(), spans.size());
    ASSERT_EQ(a.lemma_count(), spans.size());
    std::vector<std::u32string> keywords;
    for (size_t i = 0; i < spans.size(); ++i) {
      const std::u32string_view word =
          std::u32string_view(text).substr(spans[i].start, spans[i].length);
      const bool is_word = spans[i].kind == TokenKind::kWord;
      // Only word tokens are lemmatized and checked against the stop list; punctuation and space
      // tokens keep their own text as lemma.
      const std::u32string lemma = is_word ? Lemmatize(word) : std::u32string(word);
      const bool stop = is_word && IsStopWord(word);
      ASSERT_EQ(a.tokens[i].idx, spans[i].start);
      ASSERT_EQ(a.tokens[i].length, spans[i].length);
      ASSERT_EQ(a.Lemma(i), lemma);
      ASSERT_EQ(a.tokens[i].is_stop, stop);
      ASSERT_EQ(a.tokens[i].is_punct, spans[i].kind == TokenKind::kPunct);
      ASSERT_EQ(a.tokens[i].is_space, spans[i].kind == TokenKind::kSpace);
      ASSERT_EQ(a.String(a.LowerId(a.LemmaId(i))), ToLower(lemma));
      if (is_word && !stop) keywords.push_back(ToLower(lemma));
    }
    ASSERT_EQ(a.KeywordStrings(), keywords);
    const std::unordered_set<std::u32string> keyword_set(keywords.begin(), keywords.end());
    for (size_t i = 0; i < a.lemma_count(); ++i) {
      const std::u32string lower = ToLower(a.Lemma(i));
      // Membership is by string, not by token. Any token whose lowered lemma equals some keyword
      // reports true, even if that token itself was a stop word or punctuation.
      ASSERT_EQ(a.IsKeywordId(a.LowerId(a.LemmaId(i))), keyword_set.count(lower) != 0);
      ASSERT_EQ(a.IsKeyword(lower), keyword_set.count(lower) != 0);
    }
  }
}

TEST(PipelineTest, GivesTheSameResultFromManyThreadsAtOnce) {
  std::u32string text;
  for (int i = 0; i < 200; ++i) {
    // 200 repeats give the threads enough work to overlap inside the shared pipeline.
    text +=
        U"Nama: Budi, NIK 3201234567890001; e-mail budi@mail.co.id, rekening "
        U"123-456-789. The accounts were paid.\n";
  }
  const nlp::NlpArtifacts expected = Default().Process(text, "id");
  std::vector<nlp::NlpArtifacts> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    // Each thread writes only its own slot, so the only thing shared between threads is the
    // pipeline instance. Capturing by reference is valid because every thread is joined before
    // text and results go away.
    threads.emplace_back([&text, &result] { result = Default().Process(text, "id"); });
  }
  for (std::thread& t : threads) t.join();
  for (const nlp::NlpArtifacts& r : results) {
    EXPECT_EQ(r.TokensIndices(), expected.TokensIndices());
    EXPECT_EQ(r.LemmaStrings(), expected.LemmaStrings());
    EXPECT_EQ(r.KeywordStrings(), expected.KeywordStrings());
  }
}

}  // namespace
}  // namespace zp::nlp
