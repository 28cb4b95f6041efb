#include "predefined_recognizers/phone_recognizer.h"

#include <gtest/gtest.h>

#include "predefined_recognizers/phone_recognizer_expression.h"
#include "predefined_recognizers/phone_recognizer_library.h"
#include "recognizer_test_support.h"

namespace zp::analysis::predefined {
namespace {

using testing::Analyze;
using testing::ExpectHits;

// An anchored expression turns away a digit no match starts with before it
// matches; what it finds and rewrites stays that of the expression, on every
// digit string of up to three digits.
TEST(PhoneExpressionTest, AnchoredSkipChangesNoAnswer) {
  using phone::Expression;
  const std::u32string patterns[] = {U"0(?:0|11)", U"00[1-9]",      U"011",    U"1?",
                                     U"0?",        U"[2-9]\\d{2}",  U"",       U"8(?:10)?",
                                     U"0|1[0-9]",  U"(?:0|8)(\\d)", U"(?=1)1", U"\\b0",
                                     U"\\d{3}",    U"(?:27|3)\\d"};
  std::vector<std::u32string> subjects = {U"", U"x", U"0x", U"+1"};
  for (int n = 1; n <= 3; ++n) {
    const int count = n == 1 ? 10 : n == 2 ? 100 : 1000;
    for (int v = 0; v < count; ++v) {
      std::u32string s;
      for (int k = 0, x = v; k < n; ++k, x /= 10) s.insert(s.begin(), U'0' + x % 10);
      subjects.push_back(s);
    }
  }
  for (const std::u32string& p : patterns) {
    SCOPED_TRACE(std::string(p.begin(), p.end()));
    const Expression start(p, Expression::Anchor::kStart);
    const Expression whole(p, Expression::Anchor::kWhole);
    const Expression start_reference(U"\\A(?:" + p + U")");
    const Expression whole_reference(U"\\A(?:" + p + U")\\z");
    for (const std::u32string& s : subjects) {
      SCOPED_TRACE(std::string(s.begin(), s.end()));
      int64_t a = -1, b = -1, c = -1, d = -1;
      ASSERT_EQ(start.Find(s, 0, &a, &b), start_reference.Find(s, 0, &c, &d));
      EXPECT_EQ(std::make_pair(a, b), std::make_pair(c, d));
      EXPECT_EQ(whole.Contains(s), whole_reference.Contains(s));
      std::u32string rewritten, expected;
      ASSERT_EQ(start.Rewrite(s, U"9$1", &rewritten),
                start_reference.Rewrite(s, U"9$1", &expected));
      EXPECT_EQ(rewritten, expected);
    }
  }
}

// A group the expression does not have is empty in a rewrite and absent in a
// find, whatever an earlier match of another expression left behind.
TEST(PhoneExpressionTest, GroupsOfAnEarlierMatchDoNotLeak) {
  using phone::Expression;
  const Expression grouped(U"(1)(2)", Expression::Anchor::kStart);
  const Expression plain(U"0", Expression::Anchor::kStart);
  int64_t s = 0, e = 0, group = -1;
  ASSERT_TRUE(grouped.Find(U"12", 0, &s, &e));
  std::u32string out;
  ASSERT_TRUE(plain.Rewrite(U"05", U"9$1$2", &out));
  EXPECT_EQ(out, U"95");
  ASSERT_TRUE(grouped.Find(U"12", 0, &s, &e));
  ASSERT_TRUE(plain.Find(U"05", 0, &s, &e, 1, &group));
  EXPECT_EQ(group, e);
}

// The facts of a candidate read every script's digits as ASCII, and name
// letters, extension marks and plus signs, in ASCII and beyond it alike.
TEST(PhoneDigitsTest, FactsOfEachCharacter) {
  for (char32_t c = 0; c < 0x80; ++c) {
    SCOPED_TRACE(static_cast<int>(c));
    const phone::CandidateDigits facts = phone::DigitsOf(std::u32string(1, c));
    const bool digit = c >= U'0' && c <= U'9';
    EXPECT_EQ(facts.digits, digit ? std::u32string(1, c) : U"");
    EXPECT_EQ(facts.letters, (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
    EXPECT_EQ(facts.extension_mark, c == U'#' || c == U'~' || c == U',' || c == U';');
    EXPECT_EQ(facts.plus, c == U'+');
  }
  const phone::CandidateDigits wide = phone::DigitsOf(U"\uFF0B\u0661\uFF12\u00E9\uFF03");
  EXPECT_EQ(wide.digits, U"12");
  EXPECT_TRUE(wide.plus);
  EXPECT_TRUE(wide.letters);
  EXPECT_TRUE(wide.extension_mark);
}

TEST(PhoneRecognizerTest, FindsValidNumbersOncePerSpan) {
  PhoneRecognizer r;
  ExpectHits(
      r, {
             {"US national", "Call (212) 555-0123 now", {{"(212) 555-0123", 0.4}}},
             {"GB national", "Tel. 020 7946 0958", {{"020 7946 0958", 0.4}}},
             {"ID mobile, national", "Hubungi 0812-3456-7890 ya", {{"0812-3456-7890", 0.4}}},
             {"international, found by every region once",
              "+62 812 3456 7890",
              {{"+62 812 3456 7890", 0.4}}},
             {"with extension", "+1 650-253-0000 ext. 123", {{"+1 650-253-0000 ext. 123", 0.4}}},
             {"two numbers",
              "+49 30 901820 or 6123 4567",
              {{"+49 30 901820", 0.4}, {"6123 4567", 0.4}}},
             {"dates are not numbers", "on 2024-01-12 or 12/01/2024", {}},
             {"too short", "code 12345", {}},
             {"empty", "", {}},
         });
}

TEST(PhoneRecognizerTest, RegionsDecideNationalFormats) {
  const struct {
    const char* name;
    std::vector<std::string> regions;
    size_t found;
  } cases[] = {
      {"Indonesia", {"ID"}, 2},
      {"US only", {"US"}, 1},  // the + number only
      {"none", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhoneOptions options;
    options.supported_regions = c.regions;
    PhoneRecognizer r(std::move(options));
    EXPECT_EQ(Analyze(r, "0812-3456-7890 dan +62 812 3456 7890").size(), c.found);
  }
}

TEST(PhoneRecognizerTest, OffsetsAreCodePointsAndExplanationIsFilled) {
  PhoneRecognizer r;
  // Four UTF-8 bytes, one code point.
  const auto results = Analyze(r, "\xF0\x9F\x98\x80 Téléphone : +33 1 23 45 67 89");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].start, 14);
  EXPECT_EQ(results[0].end, 31);
  EXPECT_EQ(results[0].entity_type, "PHONE_NUMBER");
  ASSERT_TRUE(results[0].analysis_explanation);
  const auto& explanation = *results[0].analysis_explanation;
  EXPECT_EQ(explanation.recognizer, "PhoneRecognizer");
  EXPECT_EQ(explanation.original_score, kPhoneScore);
  EXPECT_EQ(explanation.pattern_name, "phonenumbers");
  EXPECT_EQ(explanation.textual_explanation,
            "Recognized as FR region phone number, using PhoneRecognizer");
  const auto* name = results[0].recognition_metadata.Find(kRecognizerNameKey);
  const auto* id = results[0].recognition_metadata.Find(kRecognizerIdentifierKey);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(std::get<std::string>(*name), "PhoneRecognizer");
  EXPECT_EQ(std::get<std::string>(*id), r.id());
}

TEST(PhoneRecognizerTest, OptionsAreKept) {
  PhoneOptions options;
  options.context = std::vector<std::string>{"telp"};
  options.supported_language = "id";
  PhoneRecognizer r(std::move(options));
  EXPECT_EQ(r.supported_language(), "id");
  EXPECT_EQ(r.context(), std::vector<std::string>{"telp"});
  EXPECT_EQ(r.supported_entities(), std::vector<std::string>{"PHONE_NUMBER"});
  // Indonesian text is read in Indonesia's national format; other text in
  // the common regions.
  EXPECT_EQ(r.supported_regions(), std::vector<std::string>{"ID"});
  EXPECT_EQ(PhoneRecognizer().supported_regions().size(), 10u);
  EXPECT_FALSE(PhoneRecognizer().context().empty());
}

TEST(PhoneRecognizerTest, RegionsReadAlikeAreReadOnce) {
  const struct {
    const char* name;
    std::vector<std::string> regions;
    std::vector<std::string> read;
  } cases[] = {
      {"a region twice", {"DE", "ID", "DE"}, {"DE", "ID"}},
      // Canada allows seven-digit numbers that the US reads as local only,
      // which changes how a leading 1 is read: both stay.
      {"one calling code, other lengths", {"US", "CA"}, {"US", "CA"}},
      {"an unknown region stays", {"XX", "US"}, {"XX", "US"}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(phone::RegionsToRead(c.regions), c.read);
  }
}

// Texts made of little but numbers: their readings equal the matcher's (see
// the parity test) and each is read once, so this only guards against a
// search that stops short or loops.
TEST(PhoneRecognizerTest, DenseTextsEndAndFindTheirNumbers) {
  std::string csv;
  for (int row = 0; row < 2000; ++row) csv += "+62 812-3456-" + std::to_string(1000 + row) + ",";
  PhoneRecognizer r;
  EXPECT_EQ(Analyze(r, csv).size(), 2000u);
  EXPECT_TRUE(Analyze(r, std::string(100000, '7')).empty());
}

}  // namespace
}  // namespace zp::analysis::predefined
