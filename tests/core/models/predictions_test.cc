/*
 * Tests the steps that turn raw pipeline predictions into final records: merging adjacent pieces,
 * trimming white space at span ends, dropping pieces of longer words, shifting chunk results to
 * text offsets, removing repeats, rounding scores and checking the shape of a batch answer.
 * Offsets are code-point indices into a UTF-32 string, and spans are half-open. PostProcess must
 * merge before it narrows, as its trace shows, and MergeChunkPredictions combines shifting with
 * duplicate removal, so the later tests exercise the earlier helpers together.
 */
#include "models/predictions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/code_points.h"

namespace zp::models {
namespace {

std::u32string U(const char* utf8) { return text::FromUtf8(utf8); }

// Builds a Prediction with its fields in the order label, word, start, end, score.
Prediction P(const char* label, const char* word, int64_t start, int64_t end, double score) {
  return {label, U(word), start, end, score};
}

TEST(MergeAdjacent, Table) {
  struct Case {
    const char* name;
    std::vector<Prediction> in;
    std::vector<Prediction> want;
  };
  // Two records merge only when they are neighbours in the list, share a label, and the first ends
  // where the second starts. The merged record joins the words, spans both, and keeps the higher
  // score (0.6 and 0.9 give 0.9). A chain folds into one record, with the highest of its three
  // scores.
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"touching, same label",
       {P("PER", "Bu", 0, 3, 0.6), P("PER", "di", 3, 5, 0.9)},
       {P("PER", "Budi", 0, 5, 0.9)}},
      {"one character apart",
       {P("PER", "a", 0, 4, 0.6), P("PER", "b", 5, 6, 0.9)},
       {P("PER", "a", 0, 4, 0.6), P("PER", "b", 5, 6, 0.9)}},
      {"different labels",
       {P("PER", "a", 0, 3, 0.6), P("LOC", "b", 3, 6, 0.9)},
       {P("PER", "a", 0, 3, 0.6), P("LOC", "b", 3, 6, 0.9)}},
      {"a chain of three",
       {P("ORG", "a", 0, 1, 0.2), P("ORG", "b", 1, 2, 0.7), P("ORG", "c", 2, 3, 0.5)},
       {P("ORG", "abc", 0, 3, 0.7)}},
      {"only neighbours in the list merge, not sorted first",
       {P("PER", "b", 3, 5, 0.5), P("PER", "a", 0, 3, 0.5)},
       {P("PER", "b", 3, 5, 0.5), P("PER", "a", 0, 3, 0.5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MergeAdjacent(c.in), c.want);
  }
}

TEST(NarrowBoundaries, Table) {
  struct Case {
    const char* text;
    int64_t start, end;
    std::optional<text::Span> want;
  };
  // Both ends move inward past white space, Unicode spaces included. In the second case, 1..7
  // covers U+3000 at 1 and U+2003 at 6, so it narrows to 2..6. A span that is empty, reversed,
  // outside the text or all white space gives no span.
  const std::vector<Case> cases = {
      {"  Budi  ", 0, 8, text::Span{2, 6}},
      {"a\u3000Budi\u2003b", 1, 7, text::Span{2, 6}},  // Unicode white space
      {"a    b", 1, 5, std::nullopt},                  // only white space
      {"abc", 2, 2, std::nullopt},                     // empty
      {"abc", 2, 1, std::nullopt},                     // reversed
      {"abc", -1, 2, std::nullopt},
      {"abc", 1, 4, std::nullopt},  // past the end
      {"abc", 0, 3, text::Span{0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.start << " " << c.end);
    EXPECT_EQ(NarrowBoundaries(U(c.text), c.start, c.end), c.want);
  }
}

TEST(IsCompleteWord, Table) {
  struct Case {
    const char* text;
    int64_t start, end;
    bool want;
  };
  // A span is a whole word when neither the character before start nor the one at end is a letter,
  // digit, numeric symbol or underscore in the Unicode sense. The edges of the text count as
  // boundaries.
  const std::vector<Case> cases = {
      {"Budi", 0, 3, false},        // first three letters of a four-letter word
      {"Budi, ya", 0, 4, true},     // a comma follows
      {"Budi ya", 0, 4, true},      // a blank follows
      {"x Budi", 2, 6, true},       // end of the text
      {"_Budi", 1, 5, false},       // underscore is a word character
      {"Budi9", 0, 4, false},       // digit after
      {"\u00e9Budi", 1, 5, false},  // accented letter before
      {"Budi\u0663", 0, 4, false},  // Arabic-Indic digit after
      {"\u4e2dBudi", 1, 5, false},  // a letter without case
      {"Budi\u2460", 0, 4, false},  // a numeric symbol counts as alphanumeric
      {"Budi-ya", 0, 4, true},     {"Budi\u00b7", 0, 4, true},  // punctuation outside ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsCompleteWord(U(c.text), c.start, c.end), c.want);
  }
}

TEST(IsCompleteWord, InvalidSpansAreRejected) {
  // An empty, reversed or out-of-range span throws instead of returning false.
  for (auto [start, end] : {std::pair<int64_t, int64_t>{-1, 2}, {0, 5}, {2, 2}, {3, 1}}) {
    SCOPED_TRACE(testing::Message() << start << " " << end);
    EXPECT_THROW(IsCompleteWord(U("abcd"), start, end), std::invalid_argument);
  }
}

TEST(ReadBatchAnswer, Table) {
  struct Case {
    const char* name;
    size_t answer_size;
    bool first_is_record;
    size_t text_count;
    BatchAnswer want;
  };
  // If the first element is a record, the pipeline answered with one flat list, whatever number of
  // texts was sent. An empty answer means one empty result only when exactly one text was sent;
  // otherwise each element is read as one text's list.
  const std::vector<Case> cases = {
      {"records of one text", 2, true, 1, BatchAnswer::kOneFlat},
      {"records where lists were due", 2, true, 2, BatchAnswer::kOneFlat},
      {"empty answer to one text", 0, false, 1, BatchAnswer::kOneEmpty},
      {"empty answer to no text", 0, false, 0, BatchAnswer::kPerText},
      {"empty answer to two texts", 0, false, 2, BatchAnswer::kPerText},
      {"one list per text", 2, false, 2, BatchAnswer::kPerText},
      {"one empty list for one text", 1, false, 1, BatchAnswer::kPerText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadBatchAnswer(c.answer_size, c.first_is_record, c.text_count), c.want);
  }
}

TEST(CheckBatchCount, OneBatchPerTextOrTheMessage) {
  struct Case {
    size_t batches, texts;
    const char* message;  // nullptr: accepted
  };
  const std::vector<Case> cases = {
      {0, 0, nullptr},
      {3, 3, nullptr},
      {2, 1, "Pipeline returned 2 prediction batches for 1 input texts"},
      {1, 2, "Pipeline returned 1 prediction batches for 2 input texts"},
      {0, 4, "Pipeline returned 0 prediction batches for 4 input texts"},
  };
  // CheckBatchCount accepts only equal counts; otherwise it throws with both numbers in the
  // message.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.batches << " for " << c.texts);
    if (c.message == nullptr) {
      EXPECT_NO_THROW(CheckBatchCount(c.batches, c.texts));
      continue;
    }
    try {
      CheckBatchCount(c.batches, c.texts);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(PostProcess, MergesNarrowsAndDropsPartialWords) {
  const std::u32string text = U("Halo  Budi Santoso, dari Jakartaku.");
  // " Budi" 4..10 and " Santoso" 10..18 touch, so they merge into 4..18 first and only then narrow
  // to 6..18. Narrowing first would leave 6..10 and 11..18, which no longer touch. The merged word
  // keeps its leading blank, because only offsets are narrowed. "Jakarta" ends at 32, where a "k"
  // follows, so it is part of a longer word and is dropped.
  const std::vector<Prediction> in = {
      P("PER", " Budi", 4, 10, 0.8),      // narrowed to 6..10
      P("PER", " Santoso", 10, 18, 0.9),  // merges with the one before
      P("LOC", "Jakarta", 25, 32, 0.7),   // part of "Jakartaku": dropped
      P("ORG", "  ", 4, 6, 0.9),          // only white space: dropped
      P("ORG", "x", 30, 99, 0.9),         // outside the text: dropped
  };
  const std::vector<Prediction> want = {P("PER", " Budi Santoso", 6, 18, 0.9)};
  EXPECT_EQ(PostProcess(text, in), want);
  EXPECT_TRUE(PostProcess(text, {}).empty());
}

TEST(PostProcess, ChunkEndCountsAsTextEnd) {
  // The model saw only the chunk "Budi"; its end is the end of that text.
  EXPECT_EQ(PostProcess(U("Budi"), {P("PER", "Budi", 0, 4, 0.5)}).size(), 1u);
}

TEST(AlignChunk, ShiftsCopiesOnly) {
  const std::vector<Prediction> in = {P("PER", "Budi", 0, 4, 0.5), P("LOC", "x", 6, 7, 0.25)};
  // Each record's start and end move by the offset, while label, word and score stay the same; the
  // input vector is left untouched, as the last check shows.
  EXPECT_EQ(AlignChunk(in, 100), (std::vector<Prediction>{P("PER", "Budi", 100, 104, 0.5),
                                                          P("LOC", "x", 106, 107, 0.25)}));
  EXPECT_EQ(in[0].start, 0);
}

TEST(RemoveDuplicates, KeepsOneOfEqualRecords) {
  const std::vector<Prediction> in = {P("PER", "a", 0, 1, 0.5), P("PER", "a", 0, 1, 0.5),
                                      P("PER", "a", 0, 1, 0.25), P("LOC", "a", 0, 1, 0.5)};
  // Records are equal only when every field matches: the first two collapse to one, while a
  // changed score or label keeps a record. The first copy keeps its place and order is otherwise
  // preserved.
  EXPECT_EQ(RemoveDuplicates(in), (std::vector<Prediction>{in[0], in[2], in[3]}));
}

TEST(RoundScore, AgreesWithPythonRound) {
  struct Case {
    double in, want;
  };
  // round(x, 2) in Python: 0.125 is an exact half (to even), 2.675 lies below it;
  // a score the ID factor scaled far up keeps every digit.
  const Case cases[] = {{0.98765, 0.99}, {0.125, 0.12}, {0.375, 0.38}, {2.675, 2.67},
                        {0.4, 0.4},      {0.1, 0.1},    {0.0, 0.0},    {1.0, 1.0},
                        {0.005, 0.01},   {0.015, 0.01}, {1e70, 1e70},  {-1.5e300, -1.5e300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // RoundScore must give what Python's round(x, 2) gives on the stored double. Ties go to even,
    // and a value stored just under a half rounds down.
    EXPECT_EQ(RoundScore(c.in), c.want);
  }
}

TEST(RoundScore, AgreesWithPythonRoundOnHalvesAndExtremes) {
  // Expected values are Python's round(x, 2).
  const struct {
    double score;
    double rounded;
  } cases[] = {
      {0.98765, 0.99},
      {0.125, 0.12},
      {0.375, 0.38},
      {0.625, 0.62},
      {0.005, 0.01},
      {0.015, 0.01},
      {0.025, 0.03},
      {2.675, 2.67},
      {1.005, 1.0},
      {0.995, 0.99},
      {0.555, 0.56},
      {0.3349999999, 0.33},
      {-0.125, -0.12},
      {1e300, 1e300},
      {1e-300, 0.0},
      {5e-324, 0.0},
      {0.0, 0.0},
      {123456789.125, 123456789.12},
      {1.7976931348623157e308, 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(RoundScore(c.score), c.rounded);
  }
  // A tiny negative score rounds to negative zero, and NaN and infinity pass through unchanged.
  // Multiplying the largest double by 100 would overflow, yet the table expects it back as given.
  EXPECT_TRUE(std::signbit(RoundScore(-0.001)));
  EXPECT_TRUE(std::isnan(RoundScore(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(RoundScore(-std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
}

TEST(MergeChunkPredictions, ShiftsEachChunksRecordsAndDropsRepeats) {
  const std::vector<text::Span> chunks = {{0, 10}, {10, 20}, {20, 30}};
  const std::vector<std::vector<Prediction>> per_chunk = {
      {P("PER", "Budi", 0, 4, 0.5)},
      {},
      {P("LOC", "x", 1, 2, 0.25), P("LOC", "x", 1, 2, 0.25)},
  };
  // Each chunk's records are shifted by that chunk's start and joined in chunk order. The third
  // chunk starts at 20, so its 1..2 becomes 21..22, and its two equal records become one. The
  // empty middle chunk adds nothing.
  EXPECT_EQ(MergeChunkPredictions(chunks, per_chunk),
            (std::vector<Prediction>{P("PER", "Budi", 0, 4, 0.5), P("LOC", "x", 21, 22, 0.25)}));
  // Overlapping chunks that find the same record at the same place give it once.
  EXPECT_EQ(MergeChunkPredictions({{0, 10}, {5, 15}},
                                  {{P("PER", "a", 6, 7, 0.5)}, {P("PER", "a", 1, 2, 0.5)}}),
            (std::vector<Prediction>{P("PER", "a", 6, 7, 0.5)}));
}

}  // namespace
}  // namespace zp::models
