/*
 * Runs the text anonymizer's pipeline. The analysis gives findings, and RemoveConflictsAndMerge
 * prunes and joins them. The engine then replaces them. RecordEngineRun pairs each finding with
 * its replacement and hands both to the mapping store, which rebuilds the text. The two helpers
 * are free functions so that a caller can run an engine of its own between them.
 */
#include "anonymization/text_anonymizer.h"

#include <algorithm>

namespace zp::anonymization {

using analysis::RecognizerResult;

std::vector<RecognizerResult> RemoveConflictsAndMerge(std::u32string_view text,
                                                      std::vector<RecognizerResult> results,
                                                      ConflictResolution strategy) {
  results = RemoveConflicts(std::move(results), strategy);
  // Offsets are checked after conflict removal, so a finding dropped there cannot cause a throw.
  // They are checked before merging, which reads the text between neighbouring findings.
  RequireWithinText(text, results);
  return MergeEntitiesWithWhitespaceBetween(text, std::move(results));
}

std::u32string RecordEngineRun(MappingStore& store, std::u32string_view text,
                               std::vector<RecognizerResult> findings, EngineResult replaced,
                               bool skip_format_duplicates, const analysis::Subject* subject,
                               const OperatorTable* operators) {
  // Both come ordered from the engine as a rule: sorting them again would
  // only move every finding.
  auto by_start = [](const auto& a, const auto& b) { return a.start < b.start; };
  if (!std::is_sorted(findings.begin(), findings.end(), by_start)) {
    std::stable_sort(findings.begin(), findings.end(), by_start);
  }
  if (!std::is_sorted(replaced.items.begin(), replaced.items.end(), by_start)) {
    std::stable_sort(replaced.items.begin(), replaced.items.end(), by_start);
  }
  // Pairing is by position, so the i-th span must describe the finding whose replacement is the
  // i-th item. Both lists are sorted by the same key just above, and the stable sort keeps equal
  // starts in the order the engine gave them.
  std::vector<MappingStore::Finding> spans;
  spans.reserve(findings.size());
  for (auto& r : findings) spans.push_back({r.start, r.end, std::move(r.entity_type)});
  std::vector<ReplacementItem> items;
  items.reserve(replaced.items.size());
  for (auto& item : replaced.items) {
    items.push_back({item.start, std::move(item.entity_type), std::move(item.text)});
  }
  return store.Anonymize(text, spans, items, skip_format_duplicates, subject, operators);
}

std::u32string TextAnonymizer::Anonymize(const TextAnalysis& analysis,
                                         const analysis::Subject& subject, std::u32string_view text,
                                         ConflictResolution strategy) const {
  std::vector<RecognizerResult> results =
      RemoveConflictsAndMerge(text, analysis.Analyze(subject), strategy);
  // The engine reads `results` before they are moved into RecordEngineRun; swapping these two
  // calls would hand the engine a moved-from vector.
  EngineResult replaced = anonymization::Anonymize(text, results, operators_);
  return RecordEngineRun(store_, text, std::move(results), std::move(replaced),
                         skip_format_duplicates_, &subject, &operators_);
}

}  // namespace zp::anonymization
