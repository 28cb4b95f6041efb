#include "analysis/lemma_context_enhancer.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "nlp/lower_case.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace {

// Splits at white space (ASCII is enough: context words are configuration).
std::vector<std::u32string_view> Words(std::u32string_view s) {
  std::vector<std::u32string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == U' ' || (s[i] >= U'\t' && s[i] <= U'\r'))) ++i;
    size_t j = i;
    while (j < s.size() && !(s[j] == U' ' || (s[j] >= U'\t' && s[j] <= U'\r'))) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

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

// What the walks read of the lemmas: each one lower-cased, and whether it is
// a keyword. Either worked out on the fly, or once per call for many findings.
class LemmaSource {
 public:
  virtual ~LemmaSource() = default;
  virtual int64_t size() const = 0;
  virtual const std::u32string& Lower(int64_t i, std::u32string& buffer) const = 0;
  virtual bool IsKeyword(int64_t i) const = 0;
};

class OnTheFly : public LemmaSource {
 public:
  OnTheFly(const std::vector<std::u32string>& lemmas,
           const LemmaContextEnhancer::KeywordSet& keywords)
      : lemmas_(lemmas), keywords_(keywords) {}
  int64_t size() const override { return static_cast<int64_t>(lemmas_.size()); }
  const std::u32string& Lower(int64_t i, std::u32string& buffer) const override {
    buffer = nlp::ToLower(lemmas_[i]);
    return buffer;
  }
  bool IsKeyword(int64_t i) const override {
    std::u32string buffer;
    return keywords_.count(Lower(i, buffer)) != 0;
  }

 private:
  const std::vector<std::u32string>& lemmas_;
  const LemmaContextEnhancer::KeywordSet& keywords_;
};

class Prepared : public LemmaSource {
 public:
  Prepared(const std::vector<std::u32string>& lemmas,
           const LemmaContextEnhancer::KeywordSet& keywords) {
    lowered_.reserve(lemmas.size());
    is_keyword_.reserve(lemmas.size());
    for (const auto& l : lemmas) {
      lowered_.push_back(nlp::ToLower(l));
      is_keyword_.push_back(keywords.count(lowered_.back()) != 0);
    }
  }
  int64_t size() const override { return static_cast<int64_t>(lowered_.size()); }
  const std::u32string& Lower(int64_t i, std::u32string&) const override { return lowered_[i]; }
  bool IsKeyword(int64_t i) const override { return is_keyword_[i]; }

 private:
  std::vector<std::u32string> lowered_;
  std::vector<bool> is_keyword_;
};

std::vector<std::u32string> Walk(int64_t index, int64_t n_words, const LemmaSource& lemmas,
                                 bool is_backward) {
  std::vector<std::u32string> out;
  int64_t budget = n_words + 1;
  std::u32string buffer;
  for (int64_t i = index; i >= 0 && i < lemmas.size() && budget > 0; i += is_backward ? -1 : 1) {
    if (lemmas.IsKeyword(i)) {
      out.push_back(lemmas.Lower(i, buffer));
      --budget;
    }
  }
  return out;
}

std::vector<std::u32string> Phrases(int64_t index, int64_t n_words, int64_t max_phrase_words,
                                    const LemmaSource& lemmas, bool is_backward) {
  std::vector<std::u32string> out;
  const int64_t reach = n_words + 1;
  const int64_t count = lemmas.size();
  const int64_t first = is_backward ? std::max<int64_t>(0, index - reach) : index;
  const int64_t last = is_backward ? index + 1 : std::min(count, index + reach);
  const int64_t longest = std::min<int64_t>(max_phrase_words, reach);
  std::u32string buffer;
  for (int64_t p = first; p < last; ++p) {
    for (int64_t len = 2; len <= longest; ++len) {
      const int64_t lo = is_backward ? std::max<int64_t>(0, p - len + 1) : p;
      const int64_t hi = is_backward ? p + 1 : std::min(count, p + len);
      if (hi - lo < len || lo < 0 || hi > count) continue;
      bool all_keywords = true;
      for (int64_t k = lo; k < hi && all_keywords; ++k) all_keywords = lemmas.IsKeyword(k);
      if (!all_keywords) continue;
      std::u32string phrase;
      for (int64_t k = lo; k < hi; ++k) {
        if (k > lo) phrase.push_back(U' ');
        phrase += lemmas.Lower(k, buffer);
      }
      out.push_back(std::move(phrase));
    }
  }
  return out;
}

void Log(const LogSink* log, LogSink::Level level, const std::string& message) {
  if (log && log->Enabled(level)) log->Write(level, message);
}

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
  return Walk(index, n_words, OnTheFly(lemmas, keywords), is_backward);
}

std::vector<std::u32string> LemmaContextEnhancer::ExtractPhrases(
    int64_t index, int64_t n_words, const std::vector<std::u32string>& lemmas,
    const KeywordSet& keywords, bool is_backward) const {
  return Phrases(index, n_words, max_phrase_words_, OnTheFly(lemmas, keywords), is_backward);
}

std::optional<int64_t> LemmaContextEnhancer::TokenIndex(const NlpArtifacts& artifacts,
                                                        int64_t start) {
  // Tokens are ordered and do not overlap, so their ends rise: the first
  // token that ends after `start` holds it or follows it.
  const auto& tokens = artifacts.tokens;
  auto it = std::partition_point(tokens.begin(), tokens.end(),
                                 [&](const Token& t) { return t.idx + t.length <= start; });
  if (it == tokens.end()) return std::nullopt;
  return it - tokens.begin();
}

namespace {

// The distinct keyword lemmas and phrases around the finding that starts at
// `start`; {""} when there are no tokens, nullopt after the last token.
std::optional<std::vector<std::u32string>> Gather(const LemmaContextEnhancer& enhancer,
                                                  const NlpArtifacts& artifacts,
                                                  const LemmaSource& lemmas, int64_t start,
                                                  const LogSink* log) {
  if (artifacts.tokens.empty()) {
    Log(log, LogSink::Level::kInfo, "Skipping context extraction due to lack of NLP artifacts");
    return std::vector<std::u32string>{U""};
  }
  const auto index = LemmaContextEnhancer::TokenIndex(artifacts, start);
  if (!index) return std::nullopt;
  const int64_t i = *index;
  const auto& s = enhancer.settings();
  const int64_t longest = enhancer.max_phrase_words();
  std::vector<std::u32string> items;
  auto add = [&](std::vector<std::u32string> v) {
    for (auto& x : v) items.push_back(std::move(x));
  };
  add(Walk(i, s.context_prefix_count, lemmas, /*is_backward=*/true));
  add(Walk(i, s.context_suffix_count, lemmas, /*is_backward=*/false));
  add(Phrases(i, s.context_prefix_count, longest, lemmas, /*is_backward=*/true));
  add(Phrases(i, s.context_suffix_count, longest, lemmas, /*is_backward=*/false));
  std::vector<std::u32string> distinct;
  for (auto& item : items) {
    // A handful of items: a linear test is cheaper than hashing them.
    if (std::find(distinct.begin(), distinct.end(), item) == distinct.end()) {
      distinct.push_back(std::move(item));
    }
  }
  // The gathered words may hold personal data: only their number is logged.
  if (log && log->Enabled(LogSink::Level::kDebug)) {
    log->Write(LogSink::Level::kDebug,
               "Context list gathered: " + std::to_string(distinct.size()) + " items");
  }
  return distinct;
}

}  // namespace

std::optional<std::vector<std::u32string>> LemmaContextEnhancer::ExtractSurroundingWords(
    const NlpArtifacts& artifacts, int64_t start) const {
  return Gather(*this, artifacts, OnTheFly(artifacts.lemmas, artifacts.keyword_set), start, log_);
}

namespace {

// Which characters a string holds, folded into 64 bits: a string holds
// another only if its mask covers the other's, which rules most pairs out
// before any search.
uint64_t CharMask(std::u32string_view s) {
  uint64_t mask = 0;
  for (char32_t c : s) mask |= uint64_t{1} << (c % 64);
  return mask;
}

// A recognizer's context words, lower-cased and split once per call.
struct PreparedContext {
  std::vector<std::u32string> words;
  std::vector<std::vector<std::u32string_view>> parts;  // views into `words`
  std::vector<uint64_t> masks;                          // of all parts of a word
};

PreparedContext Prepare(const std::vector<std::u32string>& recognizer_context) {
  PreparedContext p;
  p.words.reserve(recognizer_context.size());
  for (const auto& w : recognizer_context) p.words.push_back(nlp::ToLower(w));
  for (const auto& w : p.words) {
    p.parts.push_back(Words(w));
    uint64_t mask = 0;
    for (auto part : p.parts.back()) mask |= CharMask(part);
    p.masks.push_back(mask);
  }
  return p;
}

// FindSupportiveWord on items that are lower-cased already.
std::u32string Supportive(const std::vector<std::u32string>& items, const PreparedContext& context,
                          const LogSink* log) {
  for (const auto& w : context.words) {
    if (std::find(items.begin(), items.end(), w) != items.end()) {
      Log(log, LogSink::Level::kDebug, "Found exact context match '" + text::ToUtf8(w) + "'");
      return w;
    }
  }
  std::vector<uint64_t> item_masks;
  item_masks.reserve(items.size());
  for (const auto& item : items) item_masks.push_back(CharMask(item));
  for (size_t k = 0; k < context.words.size(); ++k) {
    const auto& w = context.words[k];
    const auto& parts = context.parts[k];
    for (size_t n = 0; n < items.size(); ++n) {
      if (context.masks[k] & ~item_masks[n]) continue;
      const auto& item = items[n];
      const bool all = std::all_of(parts.begin(), parts.end(), [&](std::u32string_view part) {
        return item.find(part) != std::u32string::npos;
      });
      if (all) {
        // The matching item is the text's own: it is not logged.
        Log(log, LogSink::Level::kDebug, "Found partial context match '" + text::ToUtf8(w) + "'");
        return w;
      }
    }
  }
  return U"";
}

}  // namespace

std::u32string LemmaContextEnhancer::FindSupportiveWord(
    const std::vector<std::u32string>& context_list,
    const std::vector<std::u32string>& recognizer_context, const LogSink* log) {
  std::vector<std::u32string> items;
  for (const auto& c : context_list) items.push_back(nlp::ToLower(c));
  return Supportive(items, Prepare(recognizer_context), log);
}

std::vector<RecognizerResult> LemmaContextEnhancer::EnhanceUsingContext(
    const Subject&, std::vector<RecognizerResult> raw_results, const NlpArtifacts& nlp_artifacts,
    const std::vector<const EntityRecognizer*>& recognizers,
    const std::vector<std::string>& context) const {
  std::vector<RecognizerResult> results = std::move(raw_results);
  std::unordered_map<std::string, const EntityRecognizer*> by_id;
  for (const auto* r : recognizers) by_id[r->id()] = r;
  std::vector<std::u32string> caller_context;
  for (const auto& c : context) caller_context.push_back(nlp::ToLower(text::FromUtf8(c)));

  // Work shared by findings: lemmas lower-cased once, each recognizer's words
  // prepared once, the words around a token gathered once, and the answer
  // for a (token, recognizer) pair found once: findings often share a token.
  std::optional<Prepared> lemmas;
  std::unordered_map<const EntityRecognizer*, PreparedContext> prepared;
  std::unordered_map<int64_t, std::vector<std::u32string>> gathered_at;
  std::map<std::pair<int64_t, const EntityRecognizer*>, std::u32string> supportive_at;
  const auto& s = settings();
  for (auto& result : results) {
    const std::string* id = MetadataString(result.recognition_metadata, kRecognizerIdentifierKey);
    auto it = id ? by_id.find(*id) : by_id.end();
    if (it == by_id.end()) {
      Log(log_, LogSink::Level::kDebug,
          "Recognizer name not found as part of the recognition_metadata dict in the "
          "RecognizerResult.");
      continue;
    }
    const EntityRecognizer* recognizer = it->second;
    if (recognizer->context().empty()) {
      Log(log_, LogSink::Level::kDebug,
          "recognizer '" + recognizer->name() + "' does not support context enhancement");
      continue;
    }
    if (MetadataTrue(result.recognition_metadata, kIsScoreEnhancedByContextKey)) {
      Log(log_, LogSink::Level::kDebug, "result score already boosted, skipping");
      continue;
    }

    auto [context_it, inserted] = prepared.try_emplace(recognizer);
    if (inserted) {
      std::vector<std::u32string> words;
      for (const auto& w : recognizer->context()) words.push_back(text::FromUtf8(w));
      context_it->second = Prepare(words);
    }
    if (!lemmas) lemmas.emplace(nlp_artifacts.lemmas, nlp_artifacts.keyword_set);
    // A finding past the last token (index -1) gets no support from the text;
    // the caller's words still count.
    const int64_t token = TokenIndex(nlp_artifacts, result.start).value_or(-1);
    auto gathered = gathered_at.find(token);
    if (gathered == gathered_at.end()) {
      std::vector<std::u32string> items;
      if (token >= 0 || nlp_artifacts.tokens.empty()) {
        items = Gather(*this, nlp_artifacts, *lemmas, result.start, log_)
                    .value_or(std::vector<std::u32string>{});
      }
      items.insert(items.end(), caller_context.begin(), caller_context.end());
      gathered = gathered_at.emplace(token, std::move(items)).first;
    }
    auto answer = supportive_at.find({token, recognizer});
    if (answer == supportive_at.end()) {
      answer = supportive_at
                   .emplace(std::make_pair(token, recognizer),
                            Supportive(gathered->second, context_it->second, log_))
                   .first;
    }
    const std::u32string& supportive = answer->second;
    if (supportive.empty()) continue;

    const double original = result.score;
    double score = original + s.context_similarity_factor;
    score = std::max(score, s.min_score_with_context_similarity);
    score = std::min(score, kMaxScore);
    result.score = score;
    // The copy gets an explanation of its own, never the caller's; findings
    // made without one get one, so the raise is recorded.
    result.analysis_explanation =
        result.analysis_explanation
            ? std::make_shared<AnalysisExplanation>(*result.analysis_explanation)
            : std::make_shared<AnalysisExplanation>(recognizer->name(), original);
    result.analysis_explanation->SetSupportiveContextWord(text::ToUtf8(supportive));
    result.analysis_explanation->SetImprovedScore(score);
  }
  return results;
}

}  // namespace zp::analysis
