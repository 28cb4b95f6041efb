#include "analysis/lemma_context_enhancer.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

#include "nlp/context_words.h"
#include "nlp/lower_case.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace {

const std::string* MetadataString(const RecognitionMetadata& m, std::string_view key) {
  const MetadataValue* v = m.Find(key);
  return v ? std::get_if<std::string>(v) : nullptr;
}

bool MetadataTrue(const RecognitionMetadata& m, std::string_view key) {
  const MetadataValue* v = m.Find(key);
  if (!v) return false;
  if (const bool* b = std::get_if<bool>(v)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(v)) return *i != 0;
  if (const double* d = std::get_if<double>(v)) return *d != 0.0;
  return !std::get<std::string>(*v).empty();
}

void Log(const LogSink* log, LogSink::Level level, const std::string& message) {
  if (log && log->Enabled(level)) log->Write(level, message);
}

// Logs which context word was found, making the message only when it is
// written: most analyses log nothing.
void LogFound(const LogSink* log, const char* how, const std::string& word) {
  if (log && log->Enabled(LogSink::Level::kDebug)) {
    log->Write(LogSink::Level::kDebug,
               std::string("Found ") + how + " context match '" + word + "'");
  }
}

// The walks and windows report lemma positions [lo, hi); a source says which
// positions hold keywords and what their lower-cased text is.

// Lemmas of the text's artifacts, read through their interned ids.
class IdSource {
 public:
  explicit IdSource(const nlp::NlpArtifacts& a) : a_(a) {}
  int64_t size() const { return static_cast<int64_t>(a_.lemma_count()); }
  uint32_t Id(int64_t i) const { return a_.LowerId(a_.LemmaId(i)); }
  bool IsKeyword(int64_t i) const { return a_.IsKeywordId(Id(i)); }
  std::u32string_view Lower(int64_t i) const { return a_.String(Id(i)); }
  uint64_t Mask(int64_t i) const { return a_.Mask(Id(i)); }
  uint64_t PairMask(int64_t i) const { return a_.PairMask(Id(i)); }
  const nlp::TextHash& Hash(int64_t i) const { return a_.Hash(Id(i)); }

 private:
  const nlp::NlpArtifacts& a_;
};

// Lemmas and keywords given as lists of strings.
class StringSource {
 public:
  StringSource(const std::vector<std::u32string>& lemmas,
               const LemmaContextEnhancer::KeywordSet& keywords) {
    for (const auto& l : lemmas) {
      lowered_.push_back(nlp::ToLower(l));
      keyword_.push_back(keywords.count(lowered_.back()) != 0);
    }
  }
  int64_t size() const { return static_cast<int64_t>(lowered_.size()); }
  bool IsKeyword(int64_t i) const { return keyword_[i]; }
  std::u32string_view Lower(int64_t i) const { return lowered_[i]; }

 private:
  std::vector<std::u32string> lowered_;
  std::vector<bool> keyword_;
};

// Up to n_words + 1 keyword lemmas, from `index` outward.
template <typename Source, typename Emit>
void Walk(int64_t index, int64_t n_words, const Source& lemmas, bool is_backward, Emit&& emit) {
  int64_t budget = n_words + 1;
  for (int64_t i = index; i >= 0 && i < lemmas.size() && budget > 0; i += is_backward ? -1 : 1) {
    if (lemmas.IsKeyword(i)) {
      emit(i, i + 1);
      --budget;
    }
  }
}

// Windows of 2 to max_phrase_words keyword lemmas around `index`.
template <typename Source, typename Emit>
void Phrases(int64_t index, int64_t n_words, int64_t max_phrase_words, const Source& lemmas,
             bool is_backward, Emit&& emit) {
  const int64_t reach = n_words + 1;
  const int64_t count = lemmas.size();
  const int64_t first = is_backward ? std::max<int64_t>(0, index - reach) : index;
  const int64_t last = is_backward ? index + 1 : std::min(count, index + reach);
  const int64_t longest = std::min<int64_t>(max_phrase_words, reach);
  for (int64_t p = first; p < last; ++p) {
    for (int64_t len = 2; len <= longest; ++len) {
      const int64_t lo = is_backward ? std::max<int64_t>(0, p - len + 1) : p;
      const int64_t hi = is_backward ? p + 1 : std::min(count, p + len);
      if (hi - lo < len || lo < 0 || hi > count) continue;
      bool all_keywords = true;
      for (int64_t k = lo; k < hi && all_keywords; ++k) all_keywords = lemmas.IsKeyword(k);
      if (all_keywords) emit(lo, hi);
    }
  }
}

// Every item around the token at `index`: the two walks, then the two sets of
// windows.
template <typename Source, typename Emit>
void Surrounding(const LemmaContextEnhancer& enhancer, const Source& lemmas, int64_t index,
                 Emit&& emit) {
  const auto& s = enhancer.settings();
  const int64_t longest = enhancer.max_phrase_words();
  Walk(index, s.context_prefix_count, lemmas, /*is_backward=*/true, emit);
  Walk(index, s.context_suffix_count, lemmas, /*is_backward=*/false, emit);
  Phrases(index, s.context_prefix_count, longest, lemmas, /*is_backward=*/true, emit);
  Phrases(index, s.context_suffix_count, longest, lemmas, /*is_backward=*/false, emit);
}

template <typename Source>
std::u32string Join(const Source& lemmas, int64_t lo, int64_t hi) {
  std::u32string out;
  for (int64_t k = lo; k < hi; ++k) {
    if (k > lo) out.push_back(U' ');
    out += lemmas.Lower(k);
  }
  return out;
}

template <typename Source>
std::vector<std::u32string> Collect(const LemmaContextEnhancer& enhancer, const Source& lemmas,
                                    int64_t index, bool phrases, bool is_backward, int64_t n) {
  std::vector<std::u32string> out;
  auto emit = [&](int64_t lo, int64_t hi) { out.push_back(Join(lemmas, lo, hi)); };
  if (phrases) {
    Phrases(index, n, enhancer.max_phrase_words(), lemmas, is_backward, emit);
  } else {
    Walk(index, n, lemmas, is_backward, emit);
  }
  return out;
}

void LogGathered(const LogSink* log, size_t count) {
  // The gathered words may hold personal data: only their number is logged.
  if (log && log->Enabled(LogSink::Level::kDebug)) {
    log->Write(LogSink::Level::kDebug,
               "Context list gathered: " + std::to_string(count) + " items");
  }
}

// FindSupportiveWord on items that are lower-cased already.
std::u32string Supportive(const std::vector<std::u32string>& items,
                          const nlp::PreparedContext& context, const LogSink* log) {
  for (const auto& w : context.words) {
    if (std::find(items.begin(), items.end(), w) != items.end()) {
      Log(log, LogSink::Level::kDebug, "Found exact context match '" + text::ToUtf8(w) + "'");
      return w;
    }
  }
  std::vector<uint64_t> item_masks;
  item_masks.reserve(items.size());
  for (const auto& item : items) item_masks.push_back(nlp::CharMask(item));
  for (size_t k = 0; k < context.words.size(); ++k) {
    const auto& parts = context.parts[k];
    for (size_t n = 0; n < items.size(); ++n) {
      if (context.masks[k] & ~item_masks[n]) continue;
      const auto& item = items[n];
      const bool all = std::all_of(parts.begin(), parts.end(), [&](const std::u32string& part) {
        return item.find(part) != std::u32string::npos;
      });
      if (all) {
        // The matching item is the text's own: it is not logged.
        Log(log, LogSink::Level::kDebug, "Found partial context match '" + context.utf8[k] + "'");
        return context.words[k];
      }
    }
  }
  return U"";
}

// One gathered item of the hot path: lemma positions [lo, hi), with the
// length, hash and character mask of its text, worked out once per token.
// A raise of findings' explanation: the one they share, the context word
// found and the raised score.
using RaiseKey = std::tuple<const AnalysisExplanation*, int32_t, double>;

struct Item {
  int64_t lo, hi;
  size_t length = 0;
  uint64_t hash = 0;
  uint64_t mask = 0;
  uint64_t pairs = 0;  // PairMask of each lemma, not of the blanks between
};

Item MakeItem(const IdSource& lemmas, int64_t lo, int64_t hi) {
  Item item{lo, hi};
  nlp::TextHash hash;
  for (int64_t k = lo; k < hi; ++k) {
    if (k > lo) hash.Add(U' ');
    hash.Join(lemmas.Hash(k));
    item.length += lemmas.Lower(k).size() + (k > lo ? 1 : 0);
    item.mask |= lemmas.Mask(k);
    item.pairs |= lemmas.PairMask(k);
  }
  item.hash = hash.value();
  return item;
}

bool ItemEquals(const IdSource& lemmas, const Item& item, std::u32string_view word,
                uint64_t word_hash) {
  if (item.length != word.size() || item.hash != word_hash) return false;
  size_t pos = 0;
  for (int64_t k = item.lo; k < item.hi; ++k) {
    if (k > item.lo) {
      if (word[pos] != U' ') return false;
      ++pos;
    }
    const std::u32string_view lemma = lemmas.Lower(k);
    if (word.substr(pos, lemma.size()) != lemma) return false;
    pos += lemma.size();
  }
  return true;
}

// Whether every part occurs in the item's text. Parts hold no blank, so a part
// occurs in the joined lemmas only inside one of them.
bool ItemHoldsAll(const IdSource& lemmas, const Item& item,
                  const std::vector<std::u32string>& parts, uint64_t mask, uint64_t pairs) {
  if ((mask & ~item.mask) || (pairs & ~item.pairs)) return false;
  return std::all_of(parts.begin(), parts.end(), [&](const std::u32string& part) {
    for (int64_t k = item.lo; k < item.hi; ++k) {
      if (lemmas.Lower(k).find(part) != std::u32string_view::npos) return true;
    }
    return false;
  });
}

// How the caller's context words answer each context word of a recognizer:
// the same for every finding of a call, so worked out once.
struct CallerAnswers {
  std::vector<bool> exact, partial;
  int first_exact = -1;  // the first word the caller's words equal
};

CallerAnswers AnswerFromCaller(const std::vector<std::u32string>& caller,
                               const nlp::PreparedContext& context) {
  CallerAnswers a;
  for (size_t k = 0; k < context.words.size(); ++k) {
    const auto& w = context.words[k];
    const auto& parts = context.parts[k];
    a.exact.push_back(std::find(caller.begin(), caller.end(), w) != caller.end());
    if (a.exact.back() && a.first_exact < 0) a.first_exact = static_cast<int>(k);
    a.partial.push_back(std::any_of(caller.begin(), caller.end(), [&](const std::u32string& item) {
      return std::all_of(parts.begin(), parts.end(), [&](const std::u32string& part) {
        return item.find(part) != std::u32string::npos;
      });
    }));
  }
  return a;
}

// Which context word (its position, or -1) the gathered items and the
// caller's words support: exact matches over all words first, then partial.
// `empty_item` stands for the one item "" of artifacts without tokens.
int FindSupported(const IdSource& lemmas, const std::vector<Item>& items, bool empty_item,
                  const nlp::PreparedContext& context, const CallerAnswers* caller,
                  const LogSink* log) {
  const size_t n = context.words.size();
  // The first word in the given order that something equals: each item is
  // looked up among the words of its hash only.
  int exact = -1;
  const auto take = [&](int k) {
    if (k >= 0 && (exact < 0 || k < exact)) exact = k;
  };
  if (caller) take(caller->first_exact);
  if (empty_item) take(context.first_empty);
  for (const Item& item : items) {
    auto it = std::lower_bound(context.by_hash.begin(), context.by_hash.end(),
                               std::pair<uint64_t, uint32_t>{item.hash, 0});
    for (; it != context.by_hash.end() && it->first == item.hash; ++it) {
      const int k = static_cast<int>(it->second);
      if (exact >= 0 && k >= exact) break;
      if (ItemEquals(lemmas, item, context.words[k], item.hash)) {
        take(k);
        break;
      }
    }
  }
  if (exact >= 0) {
    LogFound(log, "exact", context.utf8[exact]);
    return exact;
  }
  // An item that holds a word has every character of it, so words with a
  // character no item has are passed over without a look at the items.
  uint64_t any_item = 0, any_pairs = 0;
  for (const Item& item : items) {
    any_item |= item.mask;
    any_pairs |= item.pairs;
  }
  const auto may_be_held = [&](size_t k) {
    return (context.masks[k] & ~any_item) == 0 && (context.pair_masks[k] & ~any_pairs) == 0;
  };
  for (size_t k = 0; k < n; ++k) {
    const auto& parts = context.parts[k];
    bool found = (empty_item && parts.empty());
    for (size_t i = 0; !found && may_be_held(k) && i < items.size(); ++i) {
      found = ItemHoldsAll(lemmas, items[i], parts, context.masks[k], context.pair_masks[k]);
    }
    found = found || (caller && caller->partial[k]);
    if (found) {
      // The matching item is the text's own: it is not logged.
      LogFound(log, "partial", context.utf8[k]);
      return static_cast<int>(k);
    }
  }
  return -1;
}

// An open-addressing map from 64-bit keys to answers that grows with what it
// holds, so that a walk which forgets each token once past it stays small.
// Forgetting is a new epoch: slots of an earlier one count as empty.
class Memo {
 public:
  // Returns the answer of `key`, or null when it has none.
  const int32_t* Find(uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const Entry& e = slots_[Slot(key)];
    return e.epoch == epoch_ ? &e.value : nullptr;
  }
  // Gives `key` the answer `value`; returns false when it had one already,
  // which is kept.
  bool Insert(uint64_t key, int32_t value) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Entry& e = slots_[Slot(key)];
    if (e.epoch == epoch_) return false;
    e = {key, value, epoch_};
    ++used_;
    return true;
  }
  void Clear() {
    if (used_ == 0) return;
    used_ = 0;
    if (++epoch_ == 0) {  // wrapped: no slot may keep a stale epoch
      for (Entry& e : slots_) e.epoch = 0;
      epoch_ = 1;
    }
  }

 private:
  struct Entry {
    uint64_t key = 0;
    int32_t value = 0;
    uint32_t epoch = 0;  // held in what would be padding
  };
  static constexpr size_t kFirstSize = 16;

  // The slot holding `key`, or the empty one where it goes.
  size_t Slot(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    // Fibonacci hashing: the high bits of the product mix every bit of the key.
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    while (slots_[i].epoch == epoch_ && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }
  void Grow() {
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSize : 2 * old.size(), Entry{});
    shift_ = 64 - std::countr_zero(slots_.size());
    const uint32_t live = epoch_;
    epoch_ = 1;
    for (const Entry& e : old) {
      if (e.epoch == live) slots_[Slot(e.key)] = {e.key, e.value, epoch_};
    }
  }

  std::vector<Entry> slots_;
  size_t used_ = 0;
  uint32_t epoch_ = 1;
  int shift_ = 0;
};

}  // namespace

std::optional<size_t> LemmaContextEnhancer::FindIndexOfMatchToken(
    int64_t start, const std::vector<int64_t>& tokens_indices,
    const std::vector<int64_t>& token_lengths) {
  for (size_t i = 0; i < tokens_indices.size(); ++i) {
    if (tokens_indices[i] == start || tokens_indices[i] + token_lengths[i] > start) return i;
  }
  return std::nullopt;
}

std::vector<std::u32string> LemmaContextEnhancer::AddNWords(
    int64_t index, int64_t n_words, const std::vector<std::u32string>& lemmas,
    const KeywordSet& keywords, bool is_backward) {
  const StringSource source(lemmas, keywords);
  std::vector<std::u32string> out;
  Walk(index, n_words, source, is_backward,
       [&](int64_t lo, int64_t) { out.emplace_back(source.Lower(lo)); });
  return out;
}

std::vector<std::u32string> LemmaContextEnhancer::ExtractPhrases(
    int64_t index, int64_t n_words, const std::vector<std::u32string>& lemmas,
    const KeywordSet& keywords, bool is_backward) const {
  return Collect(*this, StringSource(lemmas, keywords), index, /*phrases=*/true, is_backward,
                 n_words);
}

std::optional<int64_t> LemmaContextEnhancer::TokenIndex(const nlp::NlpArtifacts& artifacts,
                                                        int64_t start) {
  // Tokens are ordered and do not overlap, so their ends rise: the first
  // token that ends after `start` holds it or follows it.
  const auto& tokens = artifacts.tokens;
  auto it = std::partition_point(tokens.begin(), tokens.end(),
                                 [&](const nlp::Token& t) { return t.idx + t.length <= start; });
  if (it == tokens.end()) return std::nullopt;
  return it - tokens.begin();
}

std::optional<std::vector<std::u32string>> LemmaContextEnhancer::ExtractSurroundingWords(
    const nlp::NlpArtifacts& artifacts, int64_t start) const {
  if (artifacts.tokens.empty()) {
    Log(log_, LogSink::Level::kInfo, "Skipping context extraction due to lack of NLP artifacts");
    return std::vector<std::u32string>{U""};
  }
  const auto index = TokenIndex(artifacts, start);
  if (!index) return std::nullopt;
  const IdSource lemmas(artifacts);
  std::vector<std::u32string> distinct;
  Surrounding(*this, lemmas, *index, [&](int64_t lo, int64_t hi) {
    std::u32string item = Join(lemmas, lo, hi);
    if (std::find(distinct.begin(), distinct.end(), item) == distinct.end()) {
      distinct.push_back(std::move(item));
    }
  });
  LogGathered(log_, distinct.size());
  return distinct;
}

std::u32string LemmaContextEnhancer::FindSupportiveWord(
    const std::vector<std::u32string>& context_list,
    const std::vector<std::u32string>& recognizer_context, const LogSink* log) {
  std::vector<std::u32string> items;
  for (const auto& c : context_list) items.push_back(nlp::ToLower(c));
  return Supportive(items, nlp::PrepareContext(recognizer_context), log);
}

std::vector<RecognizerResult> LemmaContextEnhancer::EnhanceUsingContext(
    const Subject&, std::vector<RecognizerResult> raw_results,
    const nlp::NlpArtifacts& nlp_artifacts, const std::vector<const EntityRecognizer*>& recognizers,
    const std::vector<std::string>& context) const {
  std::vector<RecognizerResult> results = std::move(raw_results);
  if (results.empty()) return results;
  // Of two recognizers with one identifier the later wins; its position in
  // `recognizers` names it in the memo.
  std::unordered_map<std::string, size_t> by_id;
  for (size_t i = 0; i < recognizers.size(); ++i) by_id[recognizers[i]->id()] = i;
  std::vector<std::u32string> caller_context;
  for (const auto& c : context) caller_context.push_back(nlp::ToLower(text::FromUtf8(c)));
  std::vector<std::optional<CallerAnswers>> caller_answers(recognizers.size());

  // Work shared by findings: lemmas are compared by their ids, each
  // recognizer's words were prepared when they were set, and the answer for
  // a (token, recognizer) pair is found once: findings often share a token.
  const IdSource lemmas(nlp_artifacts);
  const bool no_tokens = nlp_artifacts.tokens.empty();
  const auto& s = settings();
  Memo memo;
  constexpr uint64_t kGathered = (uint64_t{1} << 24) - 1;  // marks a token already gathered
  // Findings of several recognizers share tokens in no useful order: taken
  // by start, each token's items are gathered once and only one token's are
  // held. Messages keep the findings' order, so a log that writes them takes
  // the findings as they come.
  std::vector<size_t> order(results.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return results[a].start < results[b].start; });
  // A finding past the last token (index -1) gets no support from the text;
  // the caller's words still count. With token ends rising, as the pipeline
  // makes them, one sweep gives every finding its token, as TokenIndex would;
  // tokens given otherwise are searched for each finding.
  const auto& tokens = nlp_artifacts.tokens;
  const bool ends_rise = std::is_sorted(
      tokens.begin(), tokens.end(),
      [](const nlp::Token& a, const nlp::Token& b) { return a.idx + a.length < b.idx + b.length; });
  std::vector<int64_t> token_of(results.size());
  size_t next_token = 0;
  for (const size_t i : order) {
    if (!ends_rise) {
      token_of[i] = TokenIndex(nlp_artifacts, results[i].start).value_or(-1);
      continue;
    }
    while (next_token < tokens.size() &&
           tokens[next_token].idx + tokens[next_token].length <= results[i].start) {
      ++next_token;
    }
    token_of[i] = next_token < tokens.size() ? static_cast<int64_t>(next_token) : -1;
  }
  const bool logs =
      log_ && (log_->Enabled(LogSink::Level::kDebug) || log_->Enabled(LogSink::Level::kInfo));
  if (logs) {
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  }
  // Taken by start with token ends rising, the findings of one token come
  // together: what the memo knows of a token is dropped once past it.
  const bool one_token_at_a_time = ends_rise && !logs;
  int64_t memo_token = -2;
  std::vector<Item> items;
  int64_t items_token = -2;  // the token `items` holds
  std::map<RaiseKey, std::shared_ptr<AnalysisExplanation>> raised;
  for (const size_t index : order) {
    RecognizerResult& result = results[index];
    const std::string* id = MetadataString(result.recognition_metadata, kRecognizerIdentifierKey);
    auto it = id ? by_id.find(*id) : by_id.end();
    if (it == by_id.end()) {
      Log(log_, LogSink::Level::kDebug,
          "Recognizer name not found as part of the recognition_metadata dict in the "
          "RecognizerResult.");
      continue;
    }
    const size_t which = it->second;
    const EntityRecognizer* recognizer = recognizers[which];
    if (recognizer->context().empty()) {
      Log(log_, LogSink::Level::kDebug,
          "recognizer '" + recognizer->name() + "' does not support context enhancement");
      continue;
    }
    if (MetadataTrue(result.recognition_metadata, kIsScoreEnhancedByContextKey)) {
      Log(log_, LogSink::Level::kDebug, "result score already boosted, skipping");
      continue;
    }
    const int64_t token = token_of[index];
    if (one_token_at_a_time && token != memo_token) {
      memo.Clear();
      memo_token = token;
    }
    const uint64_t token_key = static_cast<uint64_t>(token + 1) << 24;
    int32_t answer = -1;
    if (const int32_t* known = memo.Find(token_key | which)) {
      answer = *known;
    } else {
      if (items_token != token) {
        items.clear();
        if (token >= 0) {
          Surrounding(*this, lemmas, token,
                      [&](int64_t lo, int64_t hi) { items.push_back(MakeItem(lemmas, lo, hi)); });
        }
        items_token = token;
      }
      if (memo.Insert(token_key | kGathered, 0)) {
        if (no_tokens) {
          Log(log_, LogSink::Level::kInfo,
              "Skipping context extraction due to lack of NLP artifacts");
        } else if (token >= 0 && log_ && log_->Enabled(LogSink::Level::kDebug)) {
          size_t distinct = 0;
          for (size_t i = 0; i < items.size(); ++i) {
            const std::u32string item = Join(lemmas, items[i].lo, items[i].hi);
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j) {
              seen = Join(lemmas, items[j].lo, items[j].hi) == item;
            }
            distinct += !seen;
          }
          LogGathered(log_, distinct);
        }
      }
      const nlp::PreparedContext& words = recognizer->prepared_context();
      if (!caller_context.empty() && !caller_answers[which]) {
        caller_answers[which] = AnswerFromCaller(caller_context, words);
      }
      answer = FindSupported(lemmas, items, no_tokens, words,
                             caller_answers[which] ? &*caller_answers[which] : nullptr, log_);
      memo.Insert(token_key | which, answer);
    }
    // An empty context word is found everywhere and supports nothing.
    if (answer < 0 || recognizer->prepared_context().words[answer].empty()) continue;

    const double original = result.score;
    double score = original + s.context_similarity_factor;
    score = std::max(score, s.min_score_with_context_similarity);
    score = std::min(score, kMaxScore);
    result.score = score;
    // Findings that share an explanation only to save memory, raised by the
    // same word to the same score, share the raised one too.
    std::shared_ptr<AnalysisExplanation>* raised_before = nullptr;
    if (result.explanation_shared && result.analysis_explanation) {
      raised_before = &raised[{result.analysis_explanation.get(), answer, score}];
      if (*raised_before) {
        result.analysis_explanation = *raised_before;
        continue;
      }
    }
    // The copy gets an explanation of its own, never one another record
    // shares; findings made without one get one, so the raise is recorded.
    if (!result.analysis_explanation) {
      result.analysis_explanation =
          std::make_shared<AnalysisExplanation>(recognizer->name(), original);
    } else if (result.analysis_explanation.use_count() > 1) {
      result.analysis_explanation =
          std::make_shared<AnalysisExplanation>(*result.analysis_explanation);
    }
    result.analysis_explanation->SetSupportiveContextWord(
        recognizer->prepared_context().utf8[answer]);
    result.analysis_explanation->SetImprovedScore(score);
    if (raised_before != nullptr) {
      *raised_before = result.analysis_explanation;
    } else {
      result.explanation_shared = false;
    }
  }
  return results;
}

}  // namespace zp::analysis
