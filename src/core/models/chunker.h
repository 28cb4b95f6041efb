// Token-aware chunking: whether a text is too long, in model tokens, for one
// model call, and where to cut it so that every piece fits, preferring whole
// sentences and falling back to whole words. The chunker never slices the
// text: it returns code-point spans, and the caller takes the slices.
#ifndef ZP_CORE_MODELS_CHUNKER_H_
#define ZP_CORE_MODELS_CHUNKER_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "text/span.h"

namespace zp::models {

inline constexpr int64_t kDefaultSafeMaxLength = 512;
inline constexpr int64_t kMaxReasonableLength = 8192;
inline constexpr double kChunkSizeRatio = 0.9;

// Counts the tokens of a string, the model's special tokens included. Called
// afresh for every candidate; nothing is cached.
using TokenCounter = std::function<int64_t(std::u32string_view)>;

// Returns the token limit of one chunk: `override_tokens` when it is given and
// not 0 (as it is), else 90% of the tokenizer's `model_max_length`, which is
// taken as 512 when it is unknown or above 8192.
int64_t MaxChunkTokens(std::optional<int64_t> override_tokens,
                       std::optional<int64_t> model_max_length);

// Returns whether `text` is empty or only white space (Python's `str.isspace`).
bool IsBlank(std::u32string_view text);

// Returns whether `text` has more than `limit` tokens; a blank text is never
// counted.
bool ShouldChunk(std::u32string_view text, int64_t limit, const TokenCounter& count);

// Returns the pieces between sentence separators (a white-space run directly
// after ".", "!" or "?"), in order; a text ending in such a separator has a
// last, empty piece.
std::vector<text::Span> SentencePieces(std::u32string_view text);

// Packs whole sentences into chunks of at most `max_tokens` tokens. Returns no
// chunk when the text has no sentence boundary or one sentence alone is over
// the limit.
std::vector<text::Span> SplitBySentences(std::u32string_view text, int64_t max_tokens,
                                         const TokenCounter& count);

// Packs whole words into chunks of at most `max_tokens` tokens; a word over
// the limit on its own is a chunk of its own. The first chunk starts at 0 and
// the last ends at the end of the text.
std::vector<text::Span> SplitByWords(std::u32string_view text, int64_t max_tokens,
                                     const TokenCounter& count);

// Sentence packing, or word packing when that gives nothing. A blank text has
// no chunks.
std::vector<text::Span> SplitText(std::u32string_view text, int64_t limit,
                                  const TokenCounter& count);

// Splits `text` at blanks (U+0020 only) into pieces of about `max_length`
// characters, shifted by `start_pos`. Throws std::invalid_argument when
// `max_length` is not positive, which would never advance.
std::vector<text::Span> SplitAtBlanks(std::u32string_view text, int64_t start_pos,
                                      int64_t max_length);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_CHUNKER_H_
