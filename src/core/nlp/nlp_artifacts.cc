/*
 * Stores each distinct string once in an interner and keeps a Facts record per string in facts_,
 * indexed by the same id; lemmas and keywords are lists of these ids. Intern grows facts_ in step
 * with the interner, and InternLemma fills in the lower-case id, masks and hash on first use. The
 * remaining methods turn ids back into strings or build artifacts from a caller's lists.
 */
#include "nlp/nlp_artifacts.h"

#include "nlp/context_words.h"
#include "nlp/lower_case.h"

namespace zp::nlp {

uint32_t NlpArtifacts::Intern(std::u32string_view s) {
  const uint32_t id = strings_.Intern(s);
  // A new string's id equals facts_.size(), so it gets its record here; this keeps facts_ indexed
  // by id.
  if (id == facts_.size()) facts_.emplace_back();
  return id;
}

uint32_t NlpArtifacts::InternLemma(std::u32string_view lemma) {
  const uint32_t id = Intern(lemma);
  // UINT32_MAX marks a string whose lower case is not yet known; later calls for the same lemma
  // skip all of this.
  if (facts_[id].lower == UINT32_MAX) {
    scratch_.clear();
    AppendLower(strings_.View(id), scratch_);
    // Most lemmas are lower case already: no second lookup for them.
    const uint32_t lower = scratch_ == strings_.View(id) ? id : Intern(scratch_);
    facts_[id].lower = lower;
    // The reference is taken only after both Intern calls, since Intern may grow facts_ and move
    // its elements.
    Facts& facts = facts_[lower];
    // Masks and hash belong to the lower-cased form, which several lemmas may share (e.g. "The"
    // and "the"), so they are made once.
    if (!facts.has_masks) {
      facts.mask = CharMask(strings_.View(lower));
      facts.pairs = nlp::PairMask(strings_.View(lower));
      facts.hash.Add(strings_.View(lower));
      facts.has_masks = true;
    }
  }
  return id;
}

void NlpArtifacts::AddKeyword(std::u32string_view keyword) { AddKeywordId(Intern(keyword)); }

void NlpArtifacts::AddKeywordId(uint32_t id) {
  facts_[id].keyword = true;
  keywords_.push_back(id);
}

bool NlpArtifacts::IsKeyword(std::u32string_view lemma) const {
  const auto id = strings_.Find(lemma);
  return id && IsKeywordId(*id);
}

std::vector<int64_t> NlpArtifacts::TokensIndices() const {
  // Offsets a caller gave through FromLists take precedence over the tokens' own.
  if (given_indices_) return tokens_indices_;
  std::vector<int64_t> out;
  out.reserve(tokens.size());
  for (const auto& t : tokens) out.push_back(t.idx);
  return out;
}

std::vector<std::u32string> NlpArtifacts::LemmaStrings() const {
  std::vector<std::u32string> out;
  for (size_t i = 0; i < lemmas_.size(); ++i) out.emplace_back(Lemma(i));
  return out;
}

std::vector<std::u32string> NlpArtifacts::KeywordStrings() const {
  std::vector<std::u32string> out;
  for (uint32_t id : keywords_) out.emplace_back(strings_.View(id));
  return out;
}

NlpArtifacts NlpArtifacts::FromLists(std::vector<Token> tokens, std::vector<int64_t> tokens_indices,
                                     const std::vector<std::u32string>& lemmas,
                                     const std::vector<std::u32string>& keywords) {
  NlpArtifacts a;
  a.tokens = std::move(tokens);
  a.tokens_indices_ = std::move(tokens_indices);
  a.given_indices_ = true;
  // AddLemma goes through InternLemma, so each lemma gets its lower-case facts just as the
  // pipeline's lemmas do.
  for (const auto& l : lemmas) a.AddLemma(l);
  for (const auto& k : keywords) a.AddKeyword(k);
  return a;
}

std::vector<std::u32string> NlpArtifacts::KeywordsOfLemmas(
    const std::vector<std::u32string>& lemmas) {
  std::vector<std::u32string> out;
  for (const auto& lemma : lemmas) {
    // Empty lemmas are skipped; repeated ones stay, one keyword each.
    if (!lemma.empty()) out.push_back(ToLower(lemma));
  }
  return out;
}

}  // namespace zp::nlp
