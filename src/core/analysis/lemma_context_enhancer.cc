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

// Lemmas as the walks compare them: lower-cased on the fly, or as given when
// the caller lower-cased them once for many findings.
const std::u32string& AsIs(const std::u32string& lemma, std::u32string&) { return lemma; }
const std::u32string& Lowered(const std::u32string& lemma, std::u32string& buffer) {
  buffer = nlp::ToLower(lemma);
  return buffer;
}
using LemmaView = const std::u32string& (*)(const std::u32string&, std::u32string&);

std::vector<std::u32string> Walk(int64_t index, int64_t n_words,
                                 const std::vector<std::u32string>& lemmas,
                                 const LemmaContextEnhancer::KeywordSet& keywords, bool is_backward,
                                 LemmaView view) {
  std::vector<std::u32string> out;
  int64_t budget = n_words + 1;
  int64_t i = index;
  std::u32string buffer;
  while (i >= 0 && i < static_cast<int64_t>(lemmas.size()) && budget > 0) {
    const std::u32string& lower = view(lemmas[i], buffer);
    if (keywords.count(lower)) {
      out.push_back(lower);
      --budget;
    }
    i += is_backward ? -1 : 1;
  }
  return out;
}

std::vector<std::u32string> Phrases(int64_t index, int64_t n_words, int64_t max_phrase_words,
                                    const std::vector<std::u32string>& lemmas,
                                    const LemmaContextEnhancer::KeywordSet& keywords,
                                    bool is_backward, LemmaView view) {
  std::vector<std::u32string> out;
  const int64_t reach = n_words + 1;
  const int64_t count = static_cast<int64_t>(lemmas.size());
  const int64_t first = is_backward ? std::max<int64_t>(0, index - reach) : index;
  const int64_t last = is_backward ? index + 1 : std::min(count, index + reach);
  const int64_t longest = std::min<int64_t>(max_phrase_words, reach);
  std::u32string buffer;
  for (int64_t p = first; p < last; ++p) {
    for (int64_t len = 2; len <= longest; ++len) {
      const int64_t lo = is_backward ? std::max<int64_t>(0, p - len + 1) : p;
      const int64_t hi = is_backward ? p + 1 : std::min(count, p + len);
      if (hi - lo < len || lo < 0 || hi > count) continue;
      std::u32string phrase;
      bool all_keywords = true;
      for (int64_t k = lo; k < hi && all_keywords; ++k) {
        const std::u32string& lower = view(lemmas[k], buffer);
        all_keywords = keywords.count(lower) != 0;
        if (!phrase.empty()) phrase.push_back(U' ');
        phrase += lower;
      }
      if (all_keywords) out.push_back(std::move(phrase));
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
  return Walk(index, n_words, lemmas, keywords, is_backward, &Lowered);
}

std::vector<std::u32string> LemmaContextEnhancer::ExtractPhrases(
    int64_t index, int64_t n_words, const std::vector<std::u32string>& lemmas,
    const KeywordSet& keywords, bool is_backward) const {
  return Phrases(index, n_words, max_phrase_words_, lemmas, keywords, is_backward, &Lowered);
}

std::optional<std::vector<std::u32string>> LemmaContextEnhancer::ExtractSurroundingWords(
    const NlpArtifacts& artifacts, int64_t start) const {
  return Gather(artifacts, nullptr, start);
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

std::optional<std::vector<std::u32string>> LemmaContextEnhancer::Gather(
    const NlpArtifacts& artifacts, const std::vector<std::u32string>* lowered_lemmas,
    int64_t start) const {
  if (artifacts.tokens.empty()) {
    Log(log_, LogSink::Level::kInfo, "Skipping context extraction due to lack of NLP artifacts");
    return std::vector<std::u32string>{U""};
  }
  const auto index = TokenIndex(artifacts, start);
  if (!index) return std::nullopt;
  const int64_t i = *index;
  const auto& s = settings();
  const auto& lemmas = lowered_lemmas ? *lowered_lemmas : artifacts.lemmas;
  const LemmaView view = lowered_lemmas ? &AsIs : &Lowered;
  std::vector<std::u32string> items;
  auto add = [&](std::vector<std::u32string> v) {
    for (auto& x : v) items.push_back(std::move(x));
  };
  const auto& keywords = artifacts.keyword_set;
  const int64_t longest = max_phrase_words_;
  add(Walk(i, s.context_prefix_count, lemmas, keywords, /*is_backward=*/true, view));
  add(Walk(i, s.context_suffix_count, lemmas, keywords, /*is_backward=*/false, view));
  add(Phrases(i, s.context_prefix_count, longest, lemmas, keywords, /*is_backward=*/true, view));
  add(Phrases(i, s.context_suffix_count, longest, lemmas, keywords, /*is_backward=*/false, view));
  std::vector<std::u32string> distinct;
  std::unordered_set<std::u32string> seen;
  for (auto& item : items) {
    if (seen.insert(item).second) distinct.push_back(std::move(item));
  }
  // The gathered words may hold personal data: only their number is logged.
  if (log_ && log_->Enabled(LogSink::Level::kDebug)) {
    log_->Write(LogSink::Level::kDebug,
                "Context list gathered: " + std::to_string(distinct.size()) + " items");
  }
  return distinct;
}

namespace {

// A recognizer's context words, lower-cased and split once per call.
struct PreparedContext {
  std::vector<std::u32string> words;
  std::vector<std::vector<std::u32string_view>> parts;  // views into `words`
};

PreparedContext Prepare(const std::vector<std::u32string>& recognizer_context) {
  PreparedContext p;
  p.words.reserve(recognizer_context.size());
  for (const auto& w : recognizer_context) p.words.push_back(nlp::ToLower(w));
  for (const auto& w : p.words) p.parts.push_back(Words(w));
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
  for (size_t k = 0; k < context.words.size(); ++k) {
    const auto& w = context.words[k];
    const auto& parts = context.parts[k];
    for (const auto& item : items) {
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
    const Subject&, const std::vector<RecognizerResult>& raw_results,
    const NlpArtifacts& nlp_artifacts, const std::vector<const EntityRecognizer*>& recognizers,
    const std::vector<std::string>& context) const {
  std::vector<RecognizerResult> results = raw_results;
  std::unordered_map<std::string, const EntityRecognizer*> by_id;
  for (const auto* r : recognizers) by_id[r->id()] = r;
  std::vector<std::u32string> caller_context;
  for (const auto& c : context) caller_context.push_back(nlp::ToLower(text::FromUtf8(c)));

  // Work shared by findings: lemmas lower-cased once, each recognizer's words
  // prepared once, the words around a token gathered once, and the answer
  // for a (token, recognizer) pair found once: findings often share a token.
  std::optional<std::vector<std::u32string>> lowered_lemmas;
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
    if (!lowered_lemmas) {
      lowered_lemmas.emplace();
      lowered_lemmas->reserve(nlp_artifacts.lemmas.size());
      for (const auto& l : nlp_artifacts.lemmas) lowered_lemmas->push_back(nlp::ToLower(l));
    }
    // A finding past the last token (index -1) gets no support from the text;
    // the caller's words still count.
    const int64_t token = TokenIndex(nlp_artifacts, result.start).value_or(-1);
    auto gathered = gathered_at.find(token);
    if (gathered == gathered_at.end()) {
      std::vector<std::u32string> items;
      if (token >= 0 || nlp_artifacts.tokens.empty()) {
        items = Gather(nlp_artifacts, &*lowered_lemmas, result.start)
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
