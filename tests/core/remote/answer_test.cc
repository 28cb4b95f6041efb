/*
 * Tests the reading of JSON answers from remote recognizers. ParseAnswer accepts only strict JSON,
 * keeps member order, keeps integers exactly as unsigned, signed or big, and throws
 * AnswerTooDeepError past kMaxAnswerDepth. A test Writer visits an Answer to print it with each
 * number's kind. AnswerBuilder, fed by VisitAnswer, must rebuild the same answer and hold the same
 * depth bound. ConvertNerAnswer and ConvertProsaAnswer turn answers into findings, dropping bad
 * spans and values, naming missing keys and throwing on wrong shapes, and ProsaAllowedTypes with
 * KeptByType choose which findings a caller keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "remote/ner_answer.h"
#include "remote/prosa_answer.h"

namespace zp::remote {
namespace {

Answer Parse(std::string_view body) {
  std::optional<Answer> parsed = ParseAnswer(body);
  // On failure the test is marked failed but a parsed "null" is still returned, so the caller's
  // loop can go on.
  if (!parsed) {
    ADD_FAILURE() << "not parsed: " << body;
    return std::move(ParseAnswer("null").value());
  }
  return std::move(*parsed);
}

// Writes an answer compactly, each number with its kind: u (unsigned), i
// (signed), f (float) or big.
class Writer final : public AnswerVisitor {
 public:
  void Null() override { Value("null"); }
  void Bool(bool value) override { Value(value ? "true" : "false"); }
  void Integer(int64_t value) override { Value("i" + std::to_string(value)); }
  void Unsigned(uint64_t value) override { Value("u" + std::to_string(value)); }
  // Default stream formatting prints 1e30 as "1e+30" and 1.5 as "1.5".
  void Float(double value) override {
    std::ostringstream s;
    s << 'f' << value;
    Value(s.str());
  }
  void BigInteger(std::string_view text) override { Value("big" + std::string(text)); }
  void String(std::string_view utf8) override { Value("\"" + std::string(utf8) + "\""); }
  void StartArray() override { Open('['); }
  void StartObject() override { Open('{'); }
  // For {"z": 1, "a": 2}: "{" sets first_, so key z gets no comma; u1 follows its key; key a then
  // finds first_ false and adds a comma, giving "{z:u1,a:u2}".
  void Key(std::string_view utf8) override {
    Separate();
    out_ += std::string(utf8) + ":";
    after_key_ = true;
  }
  // Writes the closer the matching Open pushed and clears first_, so a following sibling gets a
  // comma.
  void End() override {
    out_ += closers_.back();
    closers_.pop_back();
    first_ = false;
  }
  const std::string& text() const { return out_; }

 private:
  void Separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  void Value(const std::string& v) {
    // A value right after a key already has its separator from Key, so only array elements and the
    // top value separate here.
    if (!after_key_) Separate();
    after_key_ = false;
    out_ += v;
  }
  void Open(char c) {
    Value(std::string(1, c));
    // closers_ is a stack holding one closing character per open container.
    closers_.push_back(c == '[' ? ']' : '}');
    first_ = true;
  }

  std::string out_;
  std::string closers_;
  // True right after an opening bracket and at the start, so the first item there gets no comma.
  bool first_ = true;
  bool after_key_ = false;
};

std::string Written(const Answer& answer) {
  Writer writer;
  VisitAnswer(answer, writer);
  return writer.text();
}

// Each body breaks strict JSON one way: empty or unclosed input, NaN, a trailing comma, a lone
// surrogate escape, a number beyond double range, or trailing text.
TEST(ParseAnswerTest, RejectsWhatIsNotStrictJson) {
  for (const char* body :
       {"", "{", "not json", "{\"a\": NaN}", "[1,]", "\"\\ud800\"", "1e400", "[1] x"}) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(ParseAnswer(body).has_value());
  }
}

TEST(ParseAnswerTest, RefusesNestingDeeperThanTheBound) {
  // Wraps 0 in depth levels: for depth 2, "[[0]]" or {"a":{"a":0}}.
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
    // Too deep is an exception, not an empty optional, even for the unclosed body, so the bound is
    // enforced before the end of the input is seen.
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
    const char* written;
  } cases[] = {
      {"18446744073709551615", "u18446744073709551615"},
      {"-9223372036854775808", "i-9223372036854775808"},
      {"18446744073709551616", "big18446744073709551616"},
      {"-9223372036854775809", "big-9223372036854775809"},
      {"123456789012345678901234567890", "big123456789012345678901234567890"},
      {"1e30", "f1e+30"},
      {"1.5", "f1.5"},
  };
  // 18446744073709551615 is the largest uint64 and -9223372036854775808 the smallest int64; one
  // step past either is kept exactly as big text, and 1e30, with an exponent, becomes a float.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Written(Parse(c.body)), c.written);
  }
  // Ignored members may hold them; the findings are still read.
  Answer j = Parse(R"({"took": 99999999999999999999999, "entities": [{"entity_type": "A",
                    "start": 0, "end": 2, "score": 1, "id": -99999999999999999999999}]})");
  EXPECT_EQ(ConvertNerAnswer(j, {}, 10).findings.size(), 1u);
  // As offsets they fit no text.
  j = Parse(R"({"entities": [{"entity_type": "A", "start": 0, "end": 99999999999999999999999,
                               "score": 1}]})");
  // An end beyond 64 bits is dropped even with no length to check against.
  EXPECT_EQ(ConvertNerAnswer(j, {}, std::nullopt).dropped, 1);
}

TEST(ParseAnswerTest, KeepsMemberOrder) {
  EXPECT_EQ(Written(Parse(R"({"z": 1, "a": 2})")), "{z:u1,a:u2}");
}

TEST(AnswerBuilderTest, RebuildsWhatItIsTold) {
  for (const char* body : {
           "null",
           "[]",
           R"({"z": [1, -2, 1.5, true, null, "t\u00e9"], "a": {}, "b": [[{}]]})",
           R"({"big": [99999999999999999999999, -99999999999999999999999]})",
           R"({"k": 1, "k": 2, "j": 3})",
       }) {
    SCOPED_TRACE(body);
    const Answer parsed = Parse(body);
    AnswerBuilder builder;
    VisitAnswer(parsed, builder);
    // Visiting replays the parsed answer into the builder; Writer compares the two, big integers
    // and member order included.
    EXPECT_EQ(Written(builder.Finish()), Written(parsed));
  }
  AnswerBuilder builder;
  // A builder given no events finishes as null.
  EXPECT_EQ(Written(builder.Finish()), "null");
}

TEST(AnswerBuilderTest, RefusesNestingDeeperThanTheBound) {
  for (const bool objects : {false, true}) {
    SCOPED_TRACE(objects ? "objects" : "arrays");
    AnswerBuilder builder;
    for (int i = 0; i < kMaxAnswerDepth; ++i) {
      if (objects) {
        builder.StartObject();
        builder.Key("a");
      } else {
        builder.StartArray();
      }
    }
    // kMaxAnswerDepth levels are open, so one more start throws; the builder still takes a null
    // and the closing ends, and the text holds exactly kMaxAnswerDepth openers.
    EXPECT_THROW(objects ? builder.StartObject() : builder.StartArray(), AnswerTooDeepError);
    builder.Null();
    for (int i = 0; i < kMaxAnswerDepth; ++i) builder.End();
    const std::string written = Written(builder.Finish());
    EXPECT_EQ(std::count(written.begin(), written.end(), objects ? '{' : '['), kMaxAnswerDepth);
  }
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
    // In "bad spans dropped", length 10, eight entities fail: an empty or reversed span, a
    // negative start, end 11 past the length, a float, string or bool start, and an end at the
    // largest uint64; only 0..10 stays, so an end may equal the length.
    NerConversion got = ConvertNerAnswer(Parse(c.body), c.entities, c.length);
    std::vector<std::tuple<std::string, int64_t, int64_t, double>> found;
    for (const auto& f : got.findings) found.emplace_back(f.entity_type, f.start, f.end, f.score);
    EXPECT_EQ(found, c.found);
    // A missing key gives a message and is not counted in dropped, while a present value of the
    // wrong kind is dropped silently; with start and score both missing the message names start,
    // so keys are checked in a fixed order.
    EXPECT_EQ(got.missing_key_messages, c.messages);
    EXPECT_EQ(got.dropped, c.dropped);
  }
}

TEST(NerAnswerTest, WrongShapesThrow) {
  for (const char* body : {R"([])", R"("x")", R"({"entities": {}})", R"({"entities": null})",
                           R"({"entities": [1]})", R"({"entities": [[]]})"}) {
    SCOPED_TRACE(body);
    // A top level that is not an object, entities that is not a list, or an element that is not an
    // object throws AnswerShapeError, unlike bad entity members, which are dropped.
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
    // Findings follow member order, "b" before "a", and PER, ORG, DTE and LOC map to full type
    // names; lower-case, numeric and unknown codes are skipped without counting as dropped. With
    // length 20, 17 + 3 fits while 18 + 3 does not, and a begin at the largest int64 is dropped as
    // well.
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
      // A missing member throws MissingMemberError naming the key, whereas a null for it is passed
      // over, as the table above shows.
      EXPECT_EQ(e.key(), c.key);
    }
  }
  // A top-level array is a wrong shape, not a missing member.
  EXPECT_THROW(ConvertProsaAnswer(Parse("[]"), 20), AnswerShapeError);
}

TEST(ProsaFilterTest, CallersListElseTheRecognizersOwn) {
  using Types = std::vector<std::string>;
  const Types own = {"PERSON", "LOCATION"};
  const Types findings = {"PERSON", "ORGANIZATION", "LOCATION", "PERSON", "DATE_TIME"};
  const struct {
    const char* name;
    std::optional<Types> entities;
    std::vector<size_t> kept;
    bool reads_own;
  } cases[] = {
      {"no list: the recognizer's own", std::nullopt, {0, 2, 3}, true},
      {"the caller's list", Types{"ORGANIZATION", "DATE_TIME"}, {1, 4}, false},
      {"an empty list keeps none", Types{}, {}, false},
      {"types compare as text", Types{"ORGANIZATION_NAME", "person"}, {}, false},
      {"a type listed twice", Types{"PERSON", "PERSON"}, {0, 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool read_own = false;
    // The recognizer's own list is read only when the caller gives none, as read_own records.
    const Types allowed = ProsaAllowedTypes(c.entities, [&] {
      read_own = true;
      return own;
    });
    EXPECT_EQ(read_own, c.reads_own);
    // KeptByType returns the indices of findings whose type is in allowed, compared as exact text,
    // in finding order; a type listed twice still keeps each finding once.
    EXPECT_EQ(KeptByType(findings, allowed), c.kept);
  }
  EXPECT_TRUE(KeptByType({}, own).empty());
}

}  // namespace
}  // namespace zp::remote
