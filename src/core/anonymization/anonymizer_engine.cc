#include "anonymization/anonymizer_engine.h"

#include <algorithm>
#include <stdexcept>

#include "text/char_tests.h"

namespace zp::anonymization {
namespace {

using analysis::RecognizerResult;

constexpr const char* kOutOfText = "a finding lies outside the text";

// The steps below decide on spans of the findings, not on the findings
// themselves: a finding is moved once, into the answer.
struct Span {
  size_t source;  // the finding whose type, score, explanation and metadata it keeps
  int64_t start, end;
  bool Intersects(const Span& other) const { return start < other.end && other.start < end; }
};

// Orders spans and findings alike: by start, then by end.
template <typename T>
bool ByPosition(const T& a, const T& b) {
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

// Merges same-type findings that share code points into their union, which
// keeps the finding of the higher score.
std::vector<Span> MergeSimilar(const std::vector<RecognizerResult>& results) {
  std::vector<size_t> order(results.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const RecognizerResult& x = results[a];
    const RecognizerResult& y = results[b];
    if (x.entity_type != y.entity_type) return x.entity_type < y.entity_type;
    return x.start < y.start;
  });
  std::vector<Span> out;
  out.reserve(results.size());
  for (size_t i : order) {
    const RecognizerResult& r = results[i];
    if (!out.empty() && r.start < out.back().end &&
        results[out.back().source].entity_type == r.entity_type) {
      Span& last = out.back();
      if (r.score > results[last.source].score) last.source = i;
      last.end = std::max(last.end, r.end);
      continue;
    }
    out.push_back({i, r.start, r.end});
  }
  return out;
}

// Drops spans inside another; of equal spans keeps the higher score, the
// first of equal scores. A span is dropped exactly when another one
// dominates it (holds it and is wider, or is equal with the higher score or
// an equal score and an earlier place): dominance is transitive, so some
// span that is kept dominates it too. One sort and one sweep find them,
// whatever their number.
std::vector<Span> RemoveContained(const std::vector<RecognizerResult>& results,
                                  std::vector<Span> spans) {
  const size_t n = spans.size();
  const auto score = [&](size_t k) { return results[spans[k].source].score; };
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  // By start, the wider first, then by place: a span is held by a different
  // one exactly when an earlier group reaches as far.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (spans[a].start != spans[b].start) return spans[a].start < spans[b].start;
    if (spans[a].end != spans[b].end) return spans[a].end > spans[b].end;
    return a < b;
  });
  std::vector<bool> dropped(n, false);
  bool any_before = false;
  int64_t farthest_end = 0;
  for (size_t g = 0; g < n;) {
    const Span& span = spans[order[g]];
    size_t h = g;
    while (h < n && spans[order[h]].start == span.start && spans[order[h]].end == span.end) ++h;
    const bool held = any_before && farthest_end >= span.end;
    // The best of the group: the highest score, the first place among equals
    // (a NaN score neither wins nor loses).
    size_t best = n;
    for (size_t k = g; k < h; ++k) {
      const double s = score(order[k]);
      if (s == s && (best == n || s > score(best))) best = order[k];
    }
    for (size_t k = g; k < h; ++k) {
      const size_t i = order[k];
      const double s = score(i);
      dropped[i] = held || (best != n && i != best && s == s && s <= score(best));
    }
    farthest_end = any_before ? std::max(farthest_end, span.end) : span.end;
    any_before = true;
    g = h;
  }
  std::vector<Span> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (!dropped[i]) out.push_back(spans[i]);
  }
  return out;
}

std::vector<Span> CutIntersections(const std::vector<RecognizerResult>& results,
                                   std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(), ByPosition<Span>);
  std::vector<size_t> order(spans.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return results[spans[a].source].score > results[spans[b].source].score;
  });
  std::vector<Span> kept;
  for (size_t index : order) {
    Span r = spans[index];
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
    if (!empty) kept.push_back(r);
  }
  std::sort(kept.begin(), kept.end(), ByPosition<Span>);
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
  std::vector<Span> spans = RemoveContained(results, MergeSimilar(results));
  if (strategy == ConflictResolution::kRemoveIntersections) {
    spans = CutIntersections(results, std::move(spans));
  }
  std::stable_sort(spans.begin(), spans.end(), ByPosition<Span>);
  // Each finding stands behind one span at most.
  std::vector<RecognizerResult> out;
  out.reserve(spans.size());
  for (const Span& span : spans) {
    out.push_back(std::move(results[span.source]));
    out.back().start = span.start;
    out.back().end = span.end;
  }
  return out;
}

std::vector<RecognizerResult> MergeEntitiesWithWhitespaceBetween(
    std::u32string_view text, std::vector<RecognizerResult> results) {
  if (!std::is_sorted(results.begin(), results.end(), ByPosition<RecognizerResult>)) {
    std::stable_sort(results.begin(), results.end(), ByPosition<RecognizerResult>);
  }
  std::vector<RecognizerResult> out;
  for (auto& r : results) {
    if (!out.empty()) {
      RecognizerResult& last = out.back();
      const bool gap_is_space = [&] {
        if (last.entity_type != r.entity_type || r.start <= last.end) return false;
        if (r.start > static_cast<int64_t>(text.size()) || last.end < 0) return false;
        for (int64_t i = last.end; i < r.start; ++i) {
          if (!text::IsSpace(text[i])) return false;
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

bool IsResolved(std::u32string_view text, const std::vector<RecognizerResult>& results) {
  for (size_t i = 0; i < results.size(); ++i) {
    const RecognizerResult& r = results[i];
    if (r.start >= r.end) return false;
    if (i == 0) continue;
    const RecognizerResult& last = results[i - 1];
    if (r.start < last.end) return false;
    if (r.entity_type == last.entity_type && r.start > last.end &&
        std::all_of(text.begin() + last.end, text.begin() + r.start, text::IsSpace)) {
      return false;
    }
  }
  return true;
}

EngineResult Anonymize(std::u32string_view text, const std::vector<RecognizerResult>& given,
                       const OperatorTable& operators, ConflictResolution strategy) {
  RequireWithinText(text, given);
  // Findings resolved before (the text anonymizer's) pass both steps as
  // they are: they are not copied.
  std::vector<RecognizerResult> resolved;
  const std::vector<RecognizerResult>* results = &given;
  if (!IsResolved(text, given)) {
    resolved = MergeEntitiesWithWhitespaceBetween(text, RemoveConflicts(given, strategy));
    results = &resolved;
  }
  EngineResult out;
  out.text.reserve(text.size());
  int64_t cursor = 0;
  for (const auto& r : *results) {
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
