// Token-aware chunking: whether a text is too long, in model tokens, for one
// model call, and where to cut it so that every piece fits, preferring whole
// sentences and falling back to whole words; a word too long for one chunk is
// cut after a separator or at the token limit. The chunker never slices the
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

// Returns the spans of a string's tokens (code-point offsets into it, special
// tokens left out), or nothing when the tokenizer cannot say where they lie.
using TokenSpans = std::function<std::optional<std::vector<text::Span>>(std::u32string_view)>;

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
// the limit on its own is cut by SplitRun, at its token ends when `spans`
// gives them, and its last piece packs on with the words after it. The first
// chunk starts at 0 and the last ends at the end of the text.
std::vector<text::Span> SplitByWords(std::u32string_view text, int64_t max_tokens,
                                     const TokenCounter& count, const TokenSpans& spans = {});

// Sentence packing, or word packing when that gives nothing. A blank text has
// no chunks.
std::vector<text::Span> SplitText(std::u32string_view text, int64_t limit,
                                  const TokenCounter& count, const TokenSpans& spans = {});

// Returns whether a run without white space may be cut just after `c`:
// punctuation and symbols, but not the hyphens and apostrophes that join the
// parts of a name.
bool IsRunSeparator(char32_t c);

// Returns the positions, in increasing order, where a piece of a run of
// `length` code points may end: the ends of `tokens` inside the run, or every
// position when they are unknown. The last is always `length`.
std::vector<int64_t> RunCuts(int64_t length, const std::optional<std::vector<text::Span>>& tokens);

// Cuts `run` into consecutive pieces of at most `max_tokens` tokens each, every
// piece ending at one of `cuts` (as RunCuts gives them). A piece is as long as
// fits, then shortened to end just after its last separator when it has one.
// A piece up to the first cut that is over the limit on its own stays as it
// is. When the limit leaves no room beside the special tokens (the count of
// an empty string), the run stays whole.
std::vector<text::Span> SplitRun(std::u32string_view run, const std::vector<int64_t>& cuts,
                                 int64_t max_tokens, const TokenCounter& count);

// Splits `text` at blanks (U+0020 only) into pieces of about `max_length`
// characters, shifted by `start_pos`. Throws std::invalid_argument when
// `max_length` is not positive, which would never advance.
std::vector<text::Span> SplitAtBlanks(std::u32string_view text, int64_t start_pos,
                                      int64_t max_length);

}  // namespace zp::models

#endif  // ZP_CORE_MODELS_CHUNKER_H_
