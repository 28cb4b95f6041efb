#include "nlp/pipeline.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "context_words.h"
#include "text/code_points.h"

namespace zp::nlp {
namespace {

const Pipeline& Default() { return Pipeline::Builtin("en_core_web_sm"); }

std::u32string AsciiUpper(std::u32string_view word) {
  std::u32string out(word);
  for (char32_t& c : out) {
    if (c >= U'a' && c <= U'z') c -= 0x20;
  }
  return out;
}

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
    for (const std::u32string& written : {std::u32string(word), AsciiUpper(word)}) {
      const analysis::NlpArtifacts a = Default().Process(written, "en");
      ASSERT_EQ(a.tokens.size(), 1u);
      EXPECT_EQ(Utf8(a.keywords), std::vector<std::string>{text::ToUtf8(word)});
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
    const analysis::NlpArtifacts a = Default().Process(c.text, "id");
    ASSERT_EQ(a.tokens.size(), 1u);
    EXPECT_EQ(text::ToUtf8(a.tokens[0].lemma), text::ToUtf8(c.lemma));
    EXPECT_EQ(Utf8(a.keywords), std::vector<std::string>{text::ToUtf8(c.keyword)});
  }
}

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
    const analysis::NlpArtifacts a = Default().Process(c.text, c.language);
    EXPECT_EQ(a.language, c.language);
    ASSERT_EQ(a.tokens.size(), c.tokens.size());
    ASSERT_EQ(a.tokens_indices.size(), c.tokens.size());
    ASSERT_EQ(a.lemmas.size(), c.tokens.size());
    for (size_t i = 0; i < c.tokens.size(); ++i) {
      SCOPED_TRACE("token " + std::to_string(i));
      const analysis::Token& got = a.tokens[i];
      const ExpectedToken& want = c.tokens[i];
      EXPECT_EQ(got.idx, want.idx);
      EXPECT_EQ(got.length, want.length);
      EXPECT_EQ(text::ToUtf8(got.lemma), text::ToUtf8(want.lemma));
      EXPECT_EQ(got.is_stop, want.is_stop);
      EXPECT_EQ(got.is_punct, want.is_punct);
      EXPECT_EQ(got.is_space, want.is_space);
      EXPECT_EQ(a.tokens_indices[i], got.idx);
      EXPECT_EQ(a.lemmas[i], got.lemma);
    }
    EXPECT_EQ(Utf8(a.keywords), c.keywords);
    const std::unordered_set<std::u32string> keyword_set(a.keywords.begin(), a.keywords.end());
    EXPECT_EQ(a.keyword_set, keyword_set);
  }
}

TEST(PipelineTest, GivesTheSameResultFromManyThreadsAtOnce) {
  std::u32string text;
  for (int i = 0; i < 200; ++i) {
    text +=
        U"Nama: Budi, NIK 3201234567890001; e-mail budi@mail.co.id, rekening "
        U"123-456-789. The accounts were paid.\n";
  }
  const analysis::NlpArtifacts expected = Default().Process(text, "id");
  std::vector<analysis::NlpArtifacts> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&text, &result] { result = Default().Process(text, "id"); });
  }
  for (std::thread& t : threads) t.join();
  for (const analysis::NlpArtifacts& r : results) {
    EXPECT_EQ(r.tokens_indices, expected.tokens_indices);
    EXPECT_EQ(r.lemmas, expected.lemmas);
    EXPECT_EQ(r.keywords, expected.keywords);
  }
}

}  // namespace
}  // namespace zp::nlp
