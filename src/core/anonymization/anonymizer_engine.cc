#include "anonymization/anonymizer_engine.h"

#include <algorithm>
#include <stdexcept>

#include "nlp/char_class.h"

namespace zp::anonymization {
namespace {

using analysis::RecognizerResult;

constexpr const char* kOutOfText = "a finding lies outside the text";

bool ByPosition(const RecognizerResult& a, const RecognizerResult& b) {
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

// Merges same-type findings that share code points into their union.
std::vector<RecognizerResult> MergeSimilar(std::vector<RecognizerResult> results) {
  std::stable_sort(results.begin(), results.end(),
                   [](const RecognizerResult& a, const RecognizerResult& b) {
                     if (a.entity_type != b.entity_type) return a.entity_type < b.entity_type;
                     return a.start < b.start;
                   });
  std::vector<RecognizerResult> out;
  for (auto& r : results) {
    if (!out.empty() && out.back().entity_type == r.entity_type && r.start < out.back().end) {
      RecognizerResult& last = out.back();
      if (r.score > last.score) {
        const int64_t start = last.start, end = std::max(last.end, r.end);
        last = std::move(r);
        last.start = start;
        last.end = end;
      } else {
        last.end = std::max(last.end, r.end);
      }
      continue;
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Drops findings inside another; of equal spans keeps the higher score, the
// first of equal scores. A finding is dropped exactly when another one
// dominates it (holds it with a wider span, or has its span and the higher
// score or an equal score and an earlier place): dominance is transitive, so
// some finding that is kept dominates it too. One sort and one sweep find
// them, whatever the number of findings.
std::vector<RecognizerResult> RemoveContained(std::vector<RecognizerResult> results) {
  const size_t n = results.size();
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  // By start, the wider span first, then by place: a span is held by a
  // different one exactly when an earlier group reaches as far.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const RecognizerResult& x = results[a];
    const RecognizerResult& y = results[b];
    if (x.start != y.start) return x.start < y.start;
    if (x.end != y.end) return x.end > y.end;
    return a < b;
  });
  std::vector<bool> dropped(n, false);
  bool any_before = false;
  int64_t farthest_end = 0;
  for (size_t g = 0; g < n;) {
    const RecognizerResult& span = results[order[g]];
    size_t h = g;
    while (h < n && results[order[h]].EqualIndices(span)) ++h;
    const bool held = any_before && farthest_end >= span.end;
    // The best of the group: the highest score, the first place among equals
    // (a NaN score neither wins nor loses).
    size_t best = n;
    for (size_t k = g; k < h; ++k) {
      const double score = results[order[k]].score;
      if (score == score && (best == n || score > results[best].score)) best = order[k];
    }
    for (size_t k = g; k < h; ++k) {
      const size_t i = order[k];
      const double score = results[i].score;
      dropped[i] = held || (best != n && i != best && score == score &&
                            score <= results[best].score);
    }
    farthest_end = any_before ? std::max(farthest_end, span.end) : span.end;
    any_before = true;
    g = h;
  }
  std::vector<RecognizerResult> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (!dropped[i]) out.push_back(std::move(results[i]));
  }
  return out;
}

std::vector<RecognizerResult> CutIntersections(std::vector<RecognizerResult> results) {
  std::sort(results.begin(), results.end(), ByPosition);
  std::vector<size_t> order(results.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return results[a].score > results[b].score; });
  std::vector<RecognizerResult> kept;
  for (size_t index : order) {
    RecognizerResult r = results[index];
    bool empty = false;
    for (const auto& k : kept) {
      if (!r.Intersects(k)) continue;
      if (r.start < k.start) {
        r.end = k.start;  // keep the part before; a part after is dropped
      } else {
        r.start = k.end;
      }
      if (r.start >= r.end) {
        empty = true;
        break;
      }
    }
    if (!empty) kept.push_back(std::move(r));
  }
  std::sort(kept.begin(), kept.end(), ByPosition);
  return kept;
}

}  // namespace

void RequireWithinText(std::u32string_view text, const std::vector<RecognizerResult>& results) {
  for (const auto& r : results) {
    if (r.start < 0 || r.end < r.start || r.end > static_cast<int64_t>(text.size())) {
      throw std::invalid_argument(kOutOfText);
    }
  }
}

std::vector<RecognizerResult> RemoveConflicts(std::vector<RecognizerResult> results,
                                              ConflictResolution strategy) {
  std::vector<RecognizerResult> out = RemoveContained(MergeSimilar(std::move(results)));
  if (strategy == ConflictResolution::kRemoveIntersections) {
    out = CutIntersections(std::move(out));
  }
  std::stable_sort(out.begin(), out.end(), ByPosition);
  return out;
}

std::vector<RecognizerResult> MergeEntitiesWithWhitespaceBetween(
    std::u32string_view text, std::vector<RecognizerResult> results) {
  std::stable_sort(results.begin(), results.end(), ByPosition);
  std::vector<RecognizerResult> out;
  for (auto& r : results) {
    if (!out.empty()) {
      RecognizerResult& last = out.back();
      const bool gap_is_space = [&] {
        if (last.entity_type != r.entity_type || r.start <= last.end) return false;
        if (r.start > static_cast<int64_t>(text.size()) || last.end < 0) return false;
        for (int64_t i = last.end; i < r.start; ++i) {
          if (!nlp::IsSpace(text[i])) return false;
        }
        return true;
      }();
      if (gap_is_space) {
        last.end = r.end;
        last.score = std::max(last.score, r.score);
        continue;
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

EngineResult Anonymize(std::u32string_view text, std::vector<RecognizerResult> results,
                       const OperatorTable& operators, ConflictResolution strategy) {
  RequireWithinText(text, results);
  results = MergeEntitiesWithWhitespaceBetween(text, RemoveConflicts(std::move(results), strategy));
  EngineResult out;
  out.text.reserve(text.size());
  int64_t cursor = 0;
  for (const auto& r : results) {
    const std::u32string_view original = text.substr(r.start, r.length());
    const Operator* op = FindOperator(operators, r.entity_type);
    OperatorResult item;
    item.entity_type = r.entity_type;
    item.text = op ? op->Apply(original, r.entity_type) : Placeholder(r.entity_type);
    item.operator_name = op ? op->name : "replace";
    const int64_t from = std::max(cursor, r.start);
    out.text.append(text.substr(cursor, std::max<int64_t>(0, from - cursor)));
    item.start = static_cast<int64_t>(out.text.size());
    out.text += item.text;
    item.end = static_cast<int64_t>(out.text.size());
    cursor = std::max(cursor, r.end);
    out.items.push_back(std::move(item));
  }
  if (cursor < static_cast<int64_t>(text.size())) out.text.append(text.substr(cursor));
  return out;
}

}  // namespace zp::anonymization
