#include <gtest/gtest.h>

#include "remote/ner_answer.h"
#include "remote/prosa_answer.h"

namespace zp::remote {
namespace {

Json Parse(const char* body) {
  auto parsed = ParseAnswer(body);
  EXPECT_TRUE(parsed.has_value()) << body;
  return parsed.value_or(Json());
}

TEST(ParseAnswerTest, RejectsWhatIsNotStrictJson) {
  for (const char* body :
       {"", "{", "not json", "{\"a\": NaN}", "[1,]", "\"\\ud800\"", "1e400", "[1] x"}) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(ParseAnswer(body).has_value());
  }
}

TEST(ParseAnswerTest, RefusesNestingDeeperThanTheBound) {
  const auto nested = [](int depth, char open, char close) {
    std::string body;
    const std::string level = open == '{' ? std::string("{\"a\":") : std::string(1, open);
    for (int i = 0; i < depth; ++i) body += level;
    body += "0";
    body.append(static_cast<size_t>(depth), close);
    return body;
  };
  const struct {
    const char* name;
    std::string body;
    bool too_deep;
  } cases[] = {
      {"arrays at the bound", nested(kMaxAnswerDepth, '[', ']'), false},
      {"objects at the bound", nested(kMaxAnswerDepth, '{', '}'), false},
      {"arrays beyond", nested(kMaxAnswerDepth + 1, '[', ']'), true},
      {"objects beyond", nested(kMaxAnswerDepth + 1, '{', '}'), true},
      {"a hundred thousand levels", nested(100000, '[', ']'), true},
      {"unclosed and deep", std::string(100000, '['), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.too_deep) {
      EXPECT_THROW(ParseAnswer(c.body), AnswerTooDeepError);
    } else {
      EXPECT_TRUE(ParseAnswer(c.body).has_value());
    }
  }
}

TEST(ParseAnswerTest, KeepsIntegersBeyond64BitsExactly) {
  const struct {
    const char* body;
    const char* big;  // nullptr: not a big integer
  } cases[] = {
      {"18446744073709551615", nullptr},
      {"-9223372036854775808", nullptr},
      {"18446744073709551616", "18446744073709551616"},
      {"-9223372036854775809", "-9223372036854775809"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"1e30", nullptr},
      {"1.5", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Json j = Parse(c.body);
    const auto big = AsBigInteger(j);
    if (c.big) {
      ASSERT_TRUE(big.has_value());
      EXPECT_EQ(*big, c.big);
    } else {
      EXPECT_FALSE(big.has_value());
      EXPECT_TRUE(j.is_number());
    }
  }
  // Ignored members may hold them; the findings are still read.
  Json j = Parse(R"({"took": 99999999999999999999999, "entities": [{"entity_type": "A",
                    "start": 0, "end": 2, "score": 1, "id": -99999999999999999999999}]})");
  EXPECT_EQ(ConvertNerAnswer(j, {}, 10).findings.size(), 1u);
  // As offsets they fit no text.
  j = Parse(R"({"entities": [{"entity_type": "A", "start": 0, "end": 99999999999999999999999,
                               "score": 1}]})");
  EXPECT_EQ(ConvertNerAnswer(j, {}, std::nullopt).dropped, 1);
}

TEST(ParseAnswerTest, KeepsMemberOrder) {
  Json j = Parse(R"({"z": 1, "a": 2})");
  EXPECT_EQ(j.begin().key(), "z");
}

TEST(NerAnswerTest, ChecksSpansScoresAndKeys) {
  const struct {
    const char* name;
    const char* body;
    std::vector<std::string> entities;
    std::optional<int64_t> length;
    std::vector<std::tuple<std::string, int64_t, int64_t, double>> found;
    std::vector<std::string> messages;
    int dropped;
  } cases[] = {
      {"no entities key", R"({"other": 1})", {}, 10, {}, {}, 0},
      {"empty list", R"({"entities": []})", {}, 10, {}, {}, 0},
      {"kept in order",
       R"({"entities": [{"entity_type": "B", "start": 4, "end": 6, "score": 0.5, "x": 1},
                        {"entity_type": "A", "start": 0, "end": 3, "score": 0.9}]})",
       {},
       10,
       {{"B", 4, 6, 0.5}, {"A", 0, 3, 0.9}},
       {},
       0},
      {"filter is exact",
       R"({"entities": [{"entity_type": "person", "start": 0, "end": 3, "score": 0.5},
                        {"entity_type": "PERSON", "start": 0, "end": 3, "score": 0.5}]})",
       {"PERSON"},
       10,
       {{"PERSON", 0, 3, 0.5}},
       {},
       0},
      {"missing score",
       R"({"entities": [{"entity_type": "A", "start": 0, "end": 3},
                        {"entity_type": "A", "start": 1, "end": 3, "score": 1}]})",
       {},
       10,
       {{"A", 1, 3, 1.0}},
       {"Error processing entity: 'score'"},
       0},
      {"start named before score",
       R"({"entities": [{"entity_type": "A", "end": 3}]})",
       {},
       10,
       {},
       {"Error processing entity: 'start'"},
       0},
      {"missing type with a filter",
       R"({"entities": [{"start": 0, "end": 3, "score": 1}]})",
       {"A"},
       10,
       {},
       {"Error processing entity: 'entity_type'"},
       0},
      {"missing type without a filter",
       R"({"entities": [{"start": 0, "end": 3, "score": 1}]})",
       {},
       10,
       {},
       {"Error processing entity: 'entity_type'"},
       0},
      {"scores clamped",
       R"({"entities": [{"entity_type": "A", "start": 0, "end": 3, "score": 7},
                        {"entity_type": "A", "start": 0, "end": 3, "score": -0.5}]})",
       {},
       10,
       {{"A", 0, 3, 1.0}, {"A", 0, 3, 0.0}},
       {},
       0},
      {"bad spans dropped",
       R"({"entities": [{"entity_type": "A", "start": 3, "end": 3, "score": 1},
                        {"entity_type": "A", "start": 4, "end": 2, "score": 1},
                        {"entity_type": "A", "start": -1, "end": 2, "score": 1},
                        {"entity_type": "A", "start": 0, "end": 11, "score": 1},
                        {"entity_type": "A", "start": 0.0, "end": 2, "score": 1},
                        {"entity_type": "A", "start": "0", "end": 2, "score": 1},
                        {"entity_type": "A", "start": true, "end": 2, "score": 1},
                        {"entity_type": "A", "start": 0, "end": 18446744073709551615, "score": 1},
                        {"entity_type": "A", "start": 0, "end": 10, "score": 1}]})",
       {},
       10,
       {{"A", 0, 10, 1.0}},
       {},
       8},
      {"bad values dropped",
       R"({"entities": [{"entity_type": 5, "start": 0, "end": 2, "score": 1},
                        {"entity_type": "A", "start": 0, "end": 2, "score": null},
                        {"entity_type": "A", "start": 0, "end": 2, "score": "high"}]})",
       {},
       10,
       {},
       {},
       3},
      {"no length: only order checked",
       R"({"entities": [{"entity_type": "A", "start": 0, "end": 500, "score": 1}]})",
       {},
       std::nullopt,
       {{"A", 0, 500, 1.0}},
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NerConversion got = ConvertNerAnswer(Parse(c.body), c.entities, c.length);
    std::vector<std::tuple<std::string, int64_t, int64_t, double>> found;
    for (const auto& f : got.findings) found.emplace_back(f.entity_type, f.start, f.end, f.score);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(got.missing_key_messages, c.messages);
    EXPECT_EQ(got.dropped, c.dropped);
  }
}

TEST(NerAnswerTest, WrongShapesThrow) {
  for (const char* body : {R"([])", R"("x")", R"({"entities": {}})", R"({"entities": null})",
                           R"({"entities": [1]})", R"({"entities": [[]]})"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(ConvertNerAnswer(Parse(body), {}, 10), AnswerShapeError);
  }
}

TEST(ProsaAnswerTest, MapsLabelsAndChecksSpans) {
  const struct {
    const char* name;
    const char* body;
    std::optional<int64_t> length;
    std::vector<std::tuple<std::string, int64_t, int64_t>> found;
    int dropped;
  } cases[] = {
      {"empty", R"({})", 20, {}, 0},
      {"members in order",
       R"({"b": [{"begin_offset": 5, "length": 3, "type": "PER"}],
           "a": [{"begin_offset": 0, "length": 2, "type": "ORG"},
                 {"begin_offset": 9, "length": 1, "type": "DTE"}]})",
       20,
       {{"PERSON", 5, 8}, {"ORGANIZATION", 0, 2}, {"DATE_TIME", 9, 10}},
       0},
      {"nulls and unknown codes skipped",
       R"({"e": [{"begin_offset": null},
                 {"begin_offset": 1, "length": null},
                 {"begin_offset": 1, "length": 2, "type": "XYZ"},
                 {"begin_offset": 1, "length": 2, "type": 7},
                 {"begin_offset": 1, "length": 2, "type": "per"}]})",
       20,
       {},
       0},
      {"harmless members passed over",
       R"({"status": "ok", "took": 12, "meta": {"v": 2}, "notes": ["fast", 3],
           "e": [{"begin_offset": 0, "length": 4, "type": "LOC"}]})",
       20,
       {{"LOCATION", 0, 4}},
       0},
      {"bad spans dropped",
       R"({"e": [{"begin_offset": 18, "length": 3, "type": "LOC"},
                 {"begin_offset": -1, "length": 3, "type": "LOC"},
                 {"begin_offset": 1, "length": 0, "type": "LOC"},
                 {"begin_offset": 1, "length": -1, "type": "LOC"},
                 {"begin_offset": 1.5, "length": 2, "type": "LOC"},
                 {"begin_offset": 9223372036854775807, "length": 2, "type": "LOC"},
                 {"begin_offset": 17, "length": 3, "type": "LOC"}]})",
       20,
       {{"LOCATION", 17, 20}},
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProsaConversion got = ConvertProsaAnswer(Parse(c.body), c.length);
    std::vector<std::tuple<std::string, int64_t, int64_t>> found;
    for (const auto& f : got.findings) found.emplace_back(f.entity_type, f.start, f.end);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(got.dropped, c.dropped);
  }
}

TEST(ProsaAnswerTest, MissingMembersNameTheKey) {
  const struct {
    const char* body;
    const char* key;
  } cases[] = {
      {R"({"e": [{"length": 2, "type": "PER"}]})", "begin_offset"},
      {R"({"e": [{"begin_offset": 1, "type": "PER"}]})", "length"},
      {R"({"e": [{"begin_offset": 1, "length": 2}]})", "type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    try {
      ConvertProsaAnswer(Parse(c.body), 20);
      ADD_FAILURE() << "no error";
    } catch (const MissingMemberError& e) {
      EXPECT_EQ(e.key(), c.key);
    }
  }
  EXPECT_THROW(ConvertProsaAnswer(Parse("[]"), 20), AnswerShapeError);
}

}  // namespace
}  // namespace zp::remote
