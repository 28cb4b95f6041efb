// Entity records of a token-classification model and their clean-up: merging
// touching records of one label, narrowing offsets past white space, dropping
// records that cover part of a word, shifting chunk records back into the
// caller's text, removing duplicates across chunks, and reading a batch
// answer. Offsets are code points, end exclusive; white space and word
// characters are Python's.
#ifndef ZP_CORE_MODELS_PREDICTIONS_H_
#define ZP_CORE_MODELS_PREDICTIONS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/span.h"

namespace zp::models {

// One entity record: the model's label, the covered word as the model reports
// it, the offsets into the text given to the model, and its confidence.
struct Prediction {
  std::string entity_group;
  std::u32string word;
  int64_t start = 0;
  int64_t end = 0;
  double score = 0.0;

  friend bool operator==(const Prediction&, const Prediction&) = default;
};

// Merges each run of consecutive records where one ends exactly where the
// next starts and both carry the same label: the merged record keeps the first
// start and label, takes the last end, the words run together and the highest
// score. The list is not sorted first.
std::vector<Prediction> MergeAdjacent(const std::vector<Prediction>& predictions);

// Returns the span narrowed past white space at both ends, or nothing when the
// raw span lies outside `text`, is empty, or holds only white space.
std::optional<text::Span> NarrowBoundaries(std::u32string_view text, int64_t raw_start,
                                           int64_t raw_end);

// Returns whether the span is not part of a longer word: neither the character
// before nor the one after is a letter, a digit or "_". Throws
// std::invalid_argument ("Invalid start or end indices") for a span outside
// `text` or an empty one.
bool IsCompleteWord(std::u32string_view text, int64_t start, int64_t end);

// Merges, narrows, and keeps the records that cover whole words, with their
// offsets narrowed; `text` is the text the model saw.
std::vector<Prediction> PostProcess(std::u32string_view text,
                                    const std::vector<Prediction>& predictions);

// Returns copies of `predictions` shifted by `chunk_start`.
std::vector<Prediction> AlignChunk(const std::vector<Prediction>& predictions, int64_t chunk_start);

// Removes records equal in all fields to an earlier one, keeping first
// occurrences in order.
std::vector<Prediction> RemoveDuplicates(std::vector<Prediction> predictions);

// Returns the records of a chunked text: each chunk's records (the model's
// answer to the text of `chunks[i]`) shifted to the chunk's start, in chunk
// order, duplicates removed. `per_chunk` holds one list per chunk.
std::vector<Prediction> MergeChunkPredictions(
    const std::vector<text::Span>& chunks, const std::vector<std::vector<Prediction>>& per_chunk);

// How a pipeline's answer to a batch of texts is read: one flat list of
// records (the answer of a single text), one empty list standing for a single
// text with nothing found, or one list of records per text.
enum class BatchAnswer { kOneFlat, kOneEmpty, kPerText };

// Returns how to read an answer of `answer_size` items, `first_is_record`
// telling whether its first item is a record, to a batch of `text_count`
// texts.
BatchAnswer ReadBatchAnswer(size_t answer_size, bool first_is_record, size_t text_count);

// Throws std::invalid_argument ("Pipeline returned N prediction batches for M
// input texts") unless there is one batch of records per text.
void CheckBatchCount(size_t batch_count, size_t text_count);

// Rounds `score` to two decimals as Python's round(score, 2) does: on the
// exact binary value, an exact half to the even neighbour. Infinities and NaN
// come back unchanged.
double RoundScore(double score);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_PREDICTIONS_H_
