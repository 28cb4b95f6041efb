/*
 * Decides whether a text needs chunking and where to cut it, returning code-point spans of the
 * text. SplitText first packs the pieces from SentencePieces; when that yields nothing,
 * SplitByWords packs maximal non-space runs, and a run too long on its own is cut with RunCuts,
 * which lists where a piece may end, and SplitRun, which picks among those ends by counting
 * tokens. Every candidate is counted as its pieces joined by single blanks, not as the original
 * slice, so the count can differ where the text has other white space between them. SplitAtBlanks
 * splits by character length instead.
 */
#include "models/chunker.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "nlp/char_class.h"
#include "text/char_tests.h"

namespace zp::models {
namespace {

bool EndsSentence(char32_t c) { return c == U'.' || c == U'!' || c == U'?'; }

// Appends `piece` to `joined`, with one blank between when `joined` has text.
std::u32string Joined(const std::u32string& joined, std::u32string_view piece) {
  // Returns a new string rather than appending in place, so a caller can count the candidate and
  // drop it on overflow with `joined` untouched.
  std::u32string out = joined;
  if (!out.empty()) out.push_back(U' ');
  out.append(piece);
  return out;
}

std::u32string_view Slice(std::u32string_view text, const text::Span& s) {
  return text.substr(static_cast<size_t>(s.start), static_cast<size_t>(s.length()));
}

}  // namespace

int64_t MaxChunkTokens(std::optional<int64_t> override_tokens,
                       std::optional<int64_t> model_max_length) {
  // An override of 0 counts as absent, and any other override, negative included, is returned
  // unchecked. Otherwise a model_max_length of 10000 is above 8192, so 512 is used, giving 460; a
  // length of 4096 gives 3686.
  if (override_tokens && *override_tokens != 0) return *override_tokens;
  const int64_t safe = (!model_max_length || *model_max_length > kMaxReasonableLength)
                           ? kDefaultSafeMaxLength
                           : *model_max_length;
  // The same double product Python's int(safe * 0.9) takes.
  return static_cast<int64_t>(static_cast<double>(safe) * kChunkSizeRatio);
}

bool IsBlank(std::u32string_view text) {
  for (char32_t c : text) {
    if (!text::IsSpace(c)) return false;
  }
  return true;
}

bool ShouldChunk(std::u32string_view text, int64_t limit, const TokenCounter& count) {
  if (IsBlank(text)) return false;
  return count(text) > limit;
}

std::vector<text::Span> SentencePieces(std::u32string_view text) {
  std::vector<text::Span> pieces;
  int64_t piece_start = 0;
  const auto n = static_cast<int64_t>(text.size());
  // The scan starts at 1 because a separator needs a sentence end before it. For "Hi. Yo!  Ok" the
  // pieces are [0,3), [4,7) and [9,11), so the separator runs belong to no piece.
  for (int64_t i = 1; i < n; ++i) {
    if (!text::IsSpace(text[i]) || !EndsSentence(text[i - 1])) continue;
    int64_t run_end = i;
    while (run_end < n && text::IsSpace(text[run_end])) ++run_end;
    pieces.push_back({piece_start, i});
    piece_start = run_end;
    i = run_end - 1;
  }
  pieces.push_back({piece_start, n});
  return pieces;
}

std::vector<text::Span> SplitBySentences(std::u32string_view text, int64_t max_tokens,
                                         const TokenCounter& count) {
  const std::vector<text::Span> pieces = SentencePieces(text);
  // A single piece means the text has no boundary, and the empty result sends SplitText on to
  // words.
  if (pieces.size() < 2) return {};
  std::vector<text::Span> chunks;
  std::u32string current;
  // `chunk` runs in the original text from its first piece's start to its last piece's end, with
  // the separators between them, while `current` holds the blank-joined text that is counted. The
  // first chunk starts at 0 because the first piece does.
  text::Span chunk{0, 0};
  for (const text::Span& piece : pieces) {
    const std::u32string_view piece_text = Slice(text, piece);
    std::u32string candidate = Joined(current, piece_text);
    if (count(candidate) <= max_tokens) {
      current = std::move(candidate);
      chunk.end = piece.end;
      continue;
    }
    // `current` is empty only at the first piece, where no chunk is open to close.
    if (!current.empty()) {
      chunks.push_back(chunk);
      chunk = {piece.start, piece.start};
    }
    // One sentence over the limit gives up on sentences for the whole text.
    if (count(piece_text) > max_tokens) return {};
    current.assign(piece_text);
    chunk.end = piece.end;
  }
  if (!current.empty()) chunks.push_back(chunk);
  return chunks;
}

std::vector<text::Span> SplitByWords(std::u32string_view text, int64_t max_tokens,
                                     const TokenCounter& count, const TokenSpans& spans) {
  std::vector<text::Span> words;
  const auto n = static_cast<int64_t>(text.size());
  for (int64_t i = 0; i < n;) {
    if (text::IsSpace(text[i])) {
      ++i;
      continue;
    }
    const int64_t start = i;
    while (i < n && !text::IsSpace(text[i])) ++i;
    words.push_back({start, i});
  }
  if (words.empty()) return {};

  std::vector<text::Span> chunks;
  std::u32string current;
  // The first chunk starts at 0 and the last one ends at n, so leading and trailing white space
  // fall into them; the white space between two chunks belongs to neither.
  int64_t chunk_start = 0;
  int64_t last_end = 0;
  for (const text::Span& word : words) {
    const std::u32string_view word_text = Slice(text, word);
    std::u32string candidate = Joined(current, word_text);
    const int64_t candidate_count = count(candidate);
    if (candidate_count <= max_tokens) {
      current = std::move(candidate);
      last_end = word.end;
      continue;
    }
    // When the word opens a chunk, `candidate` is the word itself, so candidate_count is reused
    // below instead of counting the word again.
    const bool alone = current.empty();
    if (!alone) {
      chunks.push_back({chunk_start, last_end});
      chunk_start = word.start;
    }
    current.assign(word_text);
    last_end = word.end;
    if ((alone ? candidate_count : count(word_text)) <= max_tokens) continue;
    // The model would cut off what is past its limit: a word too long on
    // its own is cut into pieces that fit, and the last one packs on.
    std::optional<std::vector<text::Span>> tokens;
    // Without `spans`, `tokens` stays empty and RunCuts lets a piece end at any code point.
    if (spans) tokens = spans(word_text);
    const std::vector<text::Span> pieces =
        SplitRun(word_text, RunCuts(word.length(), tokens), max_tokens, count);
    // Every piece but the last becomes its own chunk, shifted by word.start because SplitRun's
    // offsets are relative to the word.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
      chunks.push_back({chunk_start, word.start + pieces[i].end});
      chunk_start = word.start + pieces[i].end;
    }
    // The last piece stays open so that later words can pack onto it. It exists because RunCuts
    // always ends with the word's length, which is positive here.
    current.assign(Slice(word_text, pieces.back()));
  }
  chunks.push_back({chunk_start, n});
  return chunks;
}

std::vector<text::Span> SplitText(std::u32string_view text, int64_t limit,
                                  const TokenCounter& count, const TokenSpans& spans) {
  if (IsBlank(text)) return {};
  std::vector<text::Span> chunks = SplitBySentences(text, limit, count);
  if (!chunks.empty()) return chunks;
  return SplitByWords(text, limit, count, spans);
}

bool IsRunSeparator(char32_t c) {
  switch (c) {
    case U'-':
    case U'\'':
    case U'\u2010':  // hyphen
    case U'\u2011':  // non-breaking hyphen
    case U'\u2019':  // right single quotation mark, the typeset apostrophe
      return false;
    default:
      return nlp::Classify(c) == nlp::CharClass::kPunct;
  }
}

std::vector<int64_t> RunCuts(int64_t length, const std::optional<std::vector<text::Span>>& tokens) {
  std::vector<int64_t> cuts;
  if (length <= 0) return cuts;
  if (!tokens) {
    cuts.resize(static_cast<size_t>(length));
    std::iota(cuts.begin(), cuts.end(), int64_t{1});
    return cuts;
  }
  for (const text::Span& token : *tokens) {
    // Token ends at 0 or at or past the run's end are dropped, and the length is appended once.
    // Tokens [0,3), [3,5) and [5,7) with length 7 give the cuts 3, 5 and 7; unknown tokens with
    // length 4 give 1, 2, 3 and 4.
    if (token.end > 0 && token.end < length) cuts.push_back(token.end);
  }
  cuts.push_back(length);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

std::vector<text::Span> SplitRun(std::u32string_view run, const std::vector<int64_t>& cuts,
                                 int64_t max_tokens, const TokenCounter& count) {
  const auto n = static_cast<int64_t>(run.size());
  if (n == 0 || cuts.empty()) return {};
  // The count of an empty string is taken as the special tokens added to every input. When they
  // leave no room, the run is kept as one piece over the limit.
  const int64_t specials = count(std::u32string_view());
  if (specials >= max_tokens) return {{0, n}};
  const int64_t room = max_tokens - specials;
  const auto last = static_cast<int64_t>(cuts.size()) - 1;
  std::vector<text::Span> pieces;
  int64_t from = 0;
  int64_t first = 0;  // the first cut after `from`
  while (from < n) {
    auto fits = [&](int64_t i) {
      return count(run.substr(static_cast<size_t>(from), static_cast<size_t>(cuts[i] - from))) <=
             max_tokens;
    };
    // Most cuts are one token apart: guess `room` of them, gallop on while
    // the piece fits, then bisect between the last fit and the first miss.
    int64_t fit = first - 1;
    // `fit` is the farthest cut known to fit and `over` is the nearest cut known to overflow;
    // first - 1 and last + 1 mean that none is known yet.
    int64_t over = last + 1;
    int64_t probe = std::min(first + room - 1, last);
    // The probes advance by 1, 2, 4 and so on. With first 0, room 10 and last 50 they are 9, 10,
    // 12, 16, 24, 40 and 50, stopping at the first miss.
    for (int64_t step = 1;; step *= 2) {
      if (!fits(probe)) {
        over = probe;
        break;
      }
      fit = probe;
      if (probe == last) break;
      probe = std::min(probe + step, last);
    }
    // The bisection relies on the count never falling as the piece grows.
    while (over - fit > 1) {
      const int64_t mid = fit + (over - fit) / 2;
      (fits(mid) ? fit : over) = mid;
    }
    // When even the first cut overflows, fit is first - 1, and the piece still ends at the first
    // cut, over the limit, so the loop always advances.
    int64_t end = std::max(fit, first);
    if (end != last) {
      // Only the nearest separator cut is tried. The farthest fit needs no recount, while a
      // shorter piece is counted again and taken only if it fits; otherwise `end` stays as it is.
      for (int64_t k = end; k >= first; --k) {
        if (!IsRunSeparator(run[static_cast<size_t>(cuts[k] - 1)])) continue;
        if (k == end || fits(k)) end = k;
        break;
      }
    }
    pieces.push_back({from, cuts[end]});
    from = cuts[end];
    first = end + 1;
  }
  return pieces;
}

std::vector<text::Span> SplitAtBlanks(std::u32string_view text, int64_t start_pos,
                                      int64_t max_length) {
  if (max_length <= 0) throw std::invalid_argument("max_length must be greater than 0");
  std::vector<text::Span> pieces;
  const auto n = static_cast<int64_t>(text.size());
  int64_t pos = 0;
  while (pos < n) {
    if (n - pos <= max_length) {
      pieces.push_back({start_pos + pos, start_pos + n});
      break;
    }
    int64_t split = -1;
    // Finds the last blank inside the window. For "ab cd ef" with max_length 4 the pieces are
    // [0,2), [3,5) and [6,8), before start_pos is added.
    for (int64_t i = pos + max_length - 1; i >= pos; --i) {
      if (text[i] == U' ') {
        split = i;
        break;
      }
    }
    // With no blank in the window, the piece runs to the next blank or to the end, so it can be
    // longer than max_length.
    if (split < 0) {
      const size_t next = text.find(U' ', static_cast<size_t>(pos + max_length));
      split = next == std::u32string_view::npos ? n : static_cast<int64_t>(next);
    }
    pieces.push_back({start_pos + pos, start_pos + split});
    // Skips the blank at the split and any blanks after it. When split is n, this passes the end
    // and ends the loop.
    pos = split + 1;
    while (pos < n && text[pos] == U' ') ++pos;
  }
  return pieces;
}

}  // namespace zp::models
