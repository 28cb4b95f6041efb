/*
 * Cleans a token-classification pipeline's predictions against the caller's text. Adjacent records
 * of the same group are merged, their bounds are trimmed of white space, and records that cut into
 * a word are dropped. For long texts, the predictions of each chunk are shifted by the chunk's
 * start, joined in chunk order and de-duplicated. Scores are rounded to two decimals.
 * ReadBatchAnswer and CheckBatchCount interpret the shape of a batched pipeline answer.
 */
#include "models/predictions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "regex/regex.h"
#include "text/char_tests.h"
#include "text/code_points.h"

namespace zp::models {
namespace {

// Python's `\w`: alphanumeric for `str.isalnum`, or "_".
bool IsWordCharacter(char32_t c) {
  // The regex is compiled once, on first use. ASCII skips it entirely, and surrogates and values
  // past U+10FFFF are refused before they reach it.
  static const std::shared_ptr<const regex::Regex> word = regex::Regex::Compile(U"\\w", 0);
  if (c < 128) return text::IsAsciiWordChar(c);
  if (text::IsSurrogate(c) || c > 0x10FFFF) return false;
  return word->MatchAt(std::u32string_view(&c, 1), 0).has_value();
}

}  // namespace

std::vector<Prediction> MergeAdjacent(const std::vector<Prediction>& predictions) {
  std::vector<Prediction> out;
  if (predictions.empty()) return out;
  Prediction current = predictions.front();
  for (size_t i = 1; i < predictions.size(); ++i) {
    const Prediction& next = predictions[i];
    // Only records that touch end to start and share a group merge, and merges chain in input
    // order. Example: PER [0,3) and PER [3,7) become [0,7), keeping the higher score and the
    // concatenated word.
    if (current.end == next.start && current.entity_group == next.entity_group) {
      current.score = std::max(current.score, next.score);
      current.word += next.word;
      current.end = next.end;
    } else {
      out.push_back(std::move(current));
      current = next;
    }
  }
  out.push_back(std::move(current));
  return out;
}

std::optional<text::Span> NarrowBoundaries(std::u32string_view text, int64_t raw_start,
                                           int64_t raw_end) {
  // Spans that are out of range or empty give nothing instead of throwing, so PostProcess drops
  // them before IsCompleteWord, which would throw on them.
  if (raw_start < 0 || raw_end > static_cast<int64_t>(text.size()) || raw_start >= raw_end) {
    return std::nullopt;
  }
  int64_t start = raw_start;
  int64_t end = raw_end;
  while (start < end && text::IsSpace(text[start])) ++start;
  while (end > start && text::IsSpace(text[end - 1])) --end;
  // The span held only white space.
  if (start == end) return std::nullopt;
  return text::Span{start, end};
}

bool IsCompleteWord(std::u32string_view text, int64_t start, int64_t end) {
  const auto n = static_cast<int64_t>(text.size());
  if (start < 0 || end > n || start >= end) {
    throw std::invalid_argument("Invalid start or end indices");
  }
  // Example: in "Annabel", the span [0,4) "Anna" is rejected because the 'b' after it is a word
  // character.
  const bool word_before = start > 0 && IsWordCharacter(text[start - 1]);
  const bool word_after = end < n && IsWordCharacter(text[end]);
  return !word_before && !word_after;
}

std::vector<Prediction> PostProcess(std::u32string_view text,
                                    const std::vector<Prediction>& predictions) {
  std::vector<Prediction> kept;
  for (Prediction& p : MergeAdjacent(predictions)) {
    const std::optional<text::Span> span = NarrowBoundaries(text, p.start, p.end);
    if (!span || !IsCompleteWord(text, span->start, span->end)) continue;
    p.start = span->start;
    p.end = span->end;
    kept.push_back(std::move(p));
  }
  return kept;
}

std::vector<Prediction> AlignChunk(const std::vector<Prediction>& predictions,
                                   int64_t chunk_start) {
  // Works on a copy, so the caller's per-chunk records stay unshifted.
  std::vector<Prediction> out = predictions;
  for (Prediction& p : out) {
    p.start += chunk_start;
    p.end += chunk_start;
  }
  return out;
}

std::vector<Prediction> RemoveDuplicates(std::vector<Prediction> predictions) {
  std::vector<Prediction> out;
  out.reserve(predictions.size());
  // The first of equal records keeps its position, and the check costs time quadratic in the
  // number of records.
  for (Prediction& p : predictions) {
    // Chunks rarely share records, so a linear look-back stays cheap.
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(std::move(p));
  }
  return out;
}

std::vector<Prediction> MergeChunkPredictions(
    const std::vector<text::Span>& chunks, const std::vector<std::vector<Prediction>>& per_chunk) {
  std::vector<Prediction> collected;
  // If one vector is longer than the other, its extra entries are ignored.
  for (size_t i = 0; i < chunks.size() && i < per_chunk.size(); ++i) {
    std::vector<Prediction> shifted = AlignChunk(per_chunk[i], chunks[i].start);
    collected.insert(collected.end(), shifted.begin(), shifted.end());
  }
  return RemoveDuplicates(std::move(collected));
}

double RoundScore(double score) {
  if (!std::isfinite(score)) return score;
  // Fixed notation with two decimals is rounded exactly; reading it back gives
  // the nearest double, as Python does. 400 places hold the largest double.
  char buffer[400];
  // Non-finite values were already returned as they are. Example: 0.675 is stored just below
  // 0.675, so it prints as "0.67" and reads back as 0.67.
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, score, std::chars_format::fixed, 2);
  double rounded = score;
  std::from_chars(buffer, written.ptr, rounded);
  return rounded;
}

BatchAnswer ReadBatchAnswer(size_t answer_size, bool first_is_record, size_t text_count) {
  // A non-empty answer whose first element is a record is one text's flat list. An empty answer
  // for a single text is that text with nothing found. Anything else, including an empty answer
  // for several texts, is read as one list per text, which CheckBatchCount then verifies.
  if (answer_size > 0 && first_is_record) return BatchAnswer::kOneFlat;
  // One text with nothing found may come back as one empty flat list.
  if (answer_size == 0 && text_count == 1) return BatchAnswer::kOneEmpty;
  return BatchAnswer::kPerText;
}

void CheckBatchCount(size_t batch_count, size_t text_count) {
  if (batch_count == text_count) return;
  // Example: 2 batches for 3 texts raises "Pipeline returned 2 prediction batches for 3 input
  // texts".
  throw std::invalid_argument("Pipeline returned " + std::to_string(batch_count) +
                              " prediction batches for " + std::to_string(text_count) +
                              " input texts");
}

}  // namespace zp::models
