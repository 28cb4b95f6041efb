/*
 * Tests the anonymizer engine's steps: RemoveConflicts under two strategies,
 * MergeEntitiesWithWhitespaceBetween, IsResolved, Placeholder and Anonymize with an operator
 * table. One strategy unites same-type overlaps and drops findings contained in others, and the
 * other also cuts shared parts away from lower scores. Hand-written tables check exact outputs.
 * Generated findings are compared with a plain pairwise reference, and resolved findings are
 * checked to pass both steps again unchanged. Metadata key "k" tags each input finding with its
 * index, so the tests can tell which input an output stands for.
 */
#include "anonymization/anonymizer_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <utility>
#include <variant>

#include "crypto/digest.h"
#include "findings.h"
#include "text/code_points.h"

namespace zp::anonymization {
namespace {

using analysis::RecognizerResult;

using test_support::R;

// Type, span and score only. Tables compare what a finding says, not which input it came from.
struct Found {
  std::string type;
  int64_t start, end;
  double score;
  friend bool operator==(const Found&, const Found&) = default;
};

// Reduces results to Found values, keeping their order.
std::vector<Found> Summary(const std::vector<RecognizerResult>& results) {
  std::vector<Found> out;
  for (const auto& r : results) out.push_back({r.entity_type, r.start, r.end, r.score});
  return out;
}

TEST(RemoveConflictsTest, Table) {
  const struct {
    const char* name;
    std::vector<RecognizerResult> in;
    ConflictResolution strategy;
    std::vector<Found> out;
  } cases[] = {
      {"same_type_overlap_unites",
       {R("A", 0, 5, 0.4), R("A", 3, 9, 0.8)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"A", 0, 9, 0.8}}},
      {"contained_dropped_across_types",
       {R("A", 0, 10, 0.3), R("B", 2, 5, 0.9)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"A", 0, 10, 0.3}}},
      {"same_span_higher_score",
       {R("A", 0, 4, 0.3), R("B", 0, 4, 0.9)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"B", 0, 4, 0.9}}},
      {"same_span_tie_keeps_first",
       {R("A", 0, 4, 0.5), R("B", 0, 4, 0.5)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"A", 0, 4, 0.5}}},
      {"different_types_partial_overlap_kept",
       {R("A", 0, 5, 0.5), R("B", 3, 8, 0.6)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"A", 0, 5, 0.5}, {"B", 3, 8, 0.6}}},
      {"intersection_cut_from_lower",
       {R("A", 0, 5, 0.5), R("B", 3, 8, 0.6)},
       ConflictResolution::kRemoveIntersections,
       {{"A", 0, 3, 0.5}, {"B", 3, 8, 0.6}}},
      {"intersection_cut_right",
       {R("A", 0, 5, 0.9), R("B", 3, 8, 0.6)},
       ConflictResolution::kRemoveIntersections,
       {{"A", 0, 5, 0.9}, {"B", 5, 8, 0.6}}},
      {"touching_not_merged",
       {R("A", 0, 3), R("A", 3, 6)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"A", 0, 3, 0.5}, {"A", 3, 6, 0.5}}},
      {"ordered_by_start",
       {R("A", 10, 12), R("B", 0, 2)},
       ConflictResolution::kMergeSimilarOrContained,
       {{"B", 0, 2, 0.5}, {"A", 10, 12, 0.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // R with three arguments gives score 0.5, as "touching_not_merged" shows. Same type [0,5) and
    // [3,9) unite to [0,9) at the higher 0.8. When cutting, A at 0.5 gives its shared part [3,5)
    // to B at 0.6 and keeps [0,3).
    EXPECT_EQ(Summary(RemoveConflicts(c.in, c.strategy)), c.out);
  }
}

// A finding as it comes out: which input finding stands for it (its place
// in the input), with the span and score it has then.
struct Standing {
  // The value stored under "k" in the input finding that this output stands for.
  int64_t input;
  std::string type;
  int64_t start, end;
  double score;
  friend bool operator==(const Standing&, const Standing&) = default;
  // Lets gtest print a Standing readably when a comparison fails.
  friend std::ostream& operator<<(std::ostream& os, const Standing& s) {
    return os << "#" << s.input << " " << s.type << "[" << s.start << "," << s.end << ") "
              << s.score;
  }
};

TEST(RemoveConflictsTest, WorkedExamples) {
  using CR = ConflictResolution;
  const struct {
    const char* name;
    CR strategy;
    std::vector<RecognizerResult> in;
    std::vector<Standing> out;
  } cases[] = {
      {"nothing", CR::kMergeSimilarOrContained, {}, {}},
      // Same type: a chain of overlaps is one union; the highest score stands.
      {"same_type_chain_unites",
       CR::kMergeSimilarOrContained,
       {R("A", 0, 4, 0.3), R("A", 3, 8, 0.6), R("A", 7, 12, 0.4)},
       {{1, "A", 0, 12, 0.6}}},
      {"same_type_chain_listed_out_of_order",
       CR::kMergeSimilarOrContained,
       {R("A", 7, 12, 0.9), R("A", 0, 4, 0.3), R("A", 3, 8, 0.6)},
       {{0, "A", 0, 12, 0.9}}},
      {"same_type_equal_scores_first_stands",
       CR::kMergeSimilarOrContained,
       {R("A", 0, 5, 0.5), R("A", 3, 9, 0.5)},
       {{0, "A", 0, 9, 0.5}}},
      {"same_type_inside_unites_with_its_score",
       CR::kMergeSimilarOrContained,
       {R("A", 0, 9, 0.4), R("A", 2, 4, 0.9)},
       {{1, "A", 0, 9, 0.9}}},
      {"same_type_apart_stay_apart",
       CR::kMergeSimilarOrContained,
       {R("A", 0, 3, 0.4), R("A", 5, 8, 0.9)},
       {{0, "A", 0, 3, 0.4}, {1, "A", 5, 8, 0.9}}},
      // Other types: what lies inside is dropped, whatever its score.
      {"inside_the_union_only_dropped",
       CR::kMergeSimilarOrContained,
       {R("A", 0, 5, 0.4), R("A", 4, 12, 0.5), R("B", 3, 7, 0.9)},
       {{1, "A", 0, 12, 0.5}}},
      {"inside_at_either_edge_dropped",
       CR::kMergeSimilarOrContained,
       {R("B", 0, 4, 0.9), R("A", 0, 10, 0.3), R("C", 6, 10, 0.9)},
       {{1, "A", 0, 10, 0.3}}},
      {"nested_three_deep",
       CR::kMergeSimilarOrContained,
       {R("C", 5, 10, 0.9), R("B", 2, 15, 0.6), R("A", 0, 20, 0.3)},
       {{2, "A", 0, 20, 0.3}}},
      {"one_span_three_types_highest_stays",
       CR::kMergeSimilarOrContained,
       {R("A", 2, 6, 0.4), R("B", 2, 6, 0.9), R("C", 2, 6, 0.6)},
       {{1, "B", 2, 6, 0.9}}},
      {"inside_a_dropped_equal_span_still_dropped",
       CR::kMergeSimilarOrContained,
       {R("B", 0, 10, 0.3), R("C", 2, 5, 0.5), R("A", 0, 10, 0.9)},
       {{2, "A", 0, 10, 0.9}}},
      {"partial_overlap_of_types_both_stay",
       CR::kMergeSimilarOrContained,
       {R("B", 4, 10, 0.9), R("A", 0, 6, 0.5)},
       {{1, "A", 0, 6, 0.5}, {0, "B", 4, 10, 0.9}}},
      // Cutting: the lower score gives up the shared part.
      {"lower_cut_on_its_right",
       CR::kRemoveIntersections,
       {R("A", 0, 6, 0.5), R("B", 4, 10, 0.9)},
       {{0, "A", 0, 4, 0.5}, {1, "B", 4, 10, 0.9}}},
      {"equal_scores_earlier_place_keeps_its_span",
       CR::kRemoveIntersections,
       {R("B", 4, 10, 0.5), R("A", 0, 6, 0.5)},
       {{1, "A", 0, 6, 0.5}, {0, "B", 6, 10, 0.5}}},
      {"cut_from_both_sides",
       CR::kRemoveIntersections,
       {R("A", 0, 5, 0.9), R("C", 9, 14, 0.8), R("B", 3, 11, 0.5)},
       {{0, "A", 0, 5, 0.9}, {2, "B", 5, 9, 0.5}, {1, "C", 9, 14, 0.8}}},
      {"squeezed_out_between_two_higher",
       CR::kRemoveIntersections,
       {R("A", 0, 5, 0.9), R("C", 5, 10, 0.8), R("B", 3, 8, 0.5)},
       {{0, "A", 0, 5, 0.9}, {1, "C", 5, 10, 0.8}}},
      {"chain_cut_in_score_order",
       CR::kRemoveIntersections,
       {R("C", 8, 14, 0.3), R("B", 4, 10, 0.6), R("A", 0, 6, 0.9)},
       {{2, "A", 0, 6, 0.9}, {1, "B", 6, 10, 0.6}, {0, "C", 10, 14, 0.3}}},
      {"same_type_united_not_cut",
       CR::kRemoveIntersections,
       {R("A", 0, 5, 0.5), R("A", 3, 8, 0.9)},
       {{1, "A", 0, 8, 0.9}}},
      {"inside_dropped_before_any_cut",
       CR::kRemoveIntersections,
       {R("A", 0, 10, 0.3), R("B", 2, 5, 0.9)},
       {{0, "A", 0, 10, 0.3}}},
  };
  // In "cut_from_both_sides", B has the lowest score, so it loses [3,5) to A and [9,11) to C,
  // leaving [5,9).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RecognizerResult> in = c.in;
    for (size_t k = 0; k < in.size(); ++k) {
      // The table's inputs are const, so a copy is tagged, each finding with its index under "k".
      in[k].recognition_metadata.Set("k", static_cast<int64_t>(k));
    }
    std::vector<Standing> got;
    // Outputs come in order of start, not input order. In "partial_overlap_of_types_both_stay",
    // input 1 at 0 comes before input 0 at 4.
    for (const auto& r : RemoveConflicts(in, c.strategy)) {
      got.push_back({std::get<int64_t>(*r.recognition_metadata.Find("k")), r.entity_type, r.start,
                     r.end, r.score});
    }
    EXPECT_EQ(got, c.out);
  }
}

// Orders by start, then by end.
bool ByPlace(const RecognizerResult& a, const RecognizerResult& b) {
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

// Checks the one-sweep removal of contained findings against the plain
// pairwise comparison; the merge before it is the code's own, and the worked
// examples hold it. A finding inside another is dropped, of two with one span
// the lower score (or the later of equal scores), and a finding already
// dropped drops nothing.
std::vector<RecognizerResult> PairwiseReference(std::vector<RecognizerResult> results) {
  // Sorting by type, then start, makes same-type findings adjacent and in start order. Being
  // stable, it keeps input order among equal starts, which settles equal-score ties in the merge.
  std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
    return a.entity_type != b.entity_type ? a.entity_type < b.entity_type : a.start < b.start;
  });
  std::vector<RecognizerResult> merged;
  for (auto& r : results) {
    // The overlap test is strict, so touching spans such as [0,3) and [3,6) stay apart.
    if (!merged.empty() && merged.back().entity_type == r.entity_type &&
        r.start < merged.back().end) {
      RecognizerResult& last = merged.back();
      // The union starts where the last one does, since starts ascend, and ends at the larger end.
      const int64_t start = last.start, end = std::max(last.end, r.end);
      // A higher score takes over the whole finding: type, score and metadata. The union span is
      // then restored onto it, and on equal scores the earlier finding stays. For example, A[0,4)
      // 0.3 and A[3,8) 0.6 give the 0.6 finding with span [0,8).
      if (r.score > last.score) last = r;
      last.start = start;
      last.end = end;
      continue;
    }
    merged.push_back(r);
  }
  // One drop flag per merged finding. The inner loop stops once i is dropped, and findings already
  // dropped are skipped as droppers.
  std::vector<bool> dropped(merged.size(), false);
  for (size_t i = 0; i < merged.size(); ++i) {
    for (size_t j = 0; j < merged.size() && !dropped[i]; ++j) {
      if (i == j || dropped[j]) continue;
      const auto& a = merged[i];
      const auto& b = merged[j];
      if (a.EqualIndices(b)) {
        // Of equal spans, the lower score drops, and of equal scores the later index drops, so one
        // of a tied pair survives.
        if (a.score < b.score || (a.score == b.score && j < i)) dropped[i] = true;
      } else if (a.ContainedIn(b)) {
        dropped[i] = true;
      }
    }
  }
  std::vector<RecognizerResult> out;
  for (size_t i = 0; i < merged.size(); ++i) {
    if (!dropped[i]) out.push_back(merged[i]);
  }
  // Sorting by place gives the same order as RemoveConflicts' own output.
  std::stable_sort(out.begin(), out.end(), ByPlace);
  return out;
}

// Reads back the input index stored under "k".
int64_t InputOf(const RecognizerResult& r) {
  return std::get<int64_t>(*r.recognition_metadata.Find("k"));
}

// What cutting intersections must give, whatever the order of the cuts:
// findings apart and not empty, each a part of one the other strategy keeps,
// and those that meet no other (and the one of the highest score) whole.
void ExpectCutFrom(const std::vector<RecognizerResult>& kept,
                   const std::vector<RecognizerResult>& cut) {
  // Cut output must be ordered by place.
  EXPECT_TRUE(std::is_sorted(cut.begin(), cut.end(), ByPlace));
  for (size_t i = 0; i < cut.size(); ++i) {
    EXPECT_LT(cut[i].start, cut[i].end);
    if (i > 0) {
      // Neighbours must not overlap: each end is at or before the next start.
      EXPECT_LE(cut[i - 1].end, cut[i].start);
    }
    // The whole finding with the same input index must exist among the kept ones, and the piece
    // must keep its type and score and lie inside it.
    const auto whole = std::find_if(kept.begin(), kept.end(),
                                    [&](const auto& k) { return InputOf(k) == InputOf(cut[i]); });
    ASSERT_NE(whole, kept.end());
    EXPECT_EQ(whole->entity_type, cut[i].entity_type);
    EXPECT_EQ(whole->score, cut[i].score);
    EXPECT_TRUE(cut[i].ContainedIn(*whole));
  }
  const auto whole_in_cut = [&](const RecognizerResult& k) {
    return std::any_of(cut.begin(), cut.end(), [&](const auto& c) {
      return InputOf(c) == InputOf(k) && c.EqualIndices(k);
    });
  };
  // Strict > keeps the first finding of the highest score; it must come through whole.
  const RecognizerResult* highest = nullptr;
  for (const auto& k : kept) {
    if (highest == nullptr || k.score > highest->score) highest = &k;
    // A kept finding meeting no other has nothing to give up, so it must reappear whole.
    const bool alone = std::none_of(kept.begin(), kept.end(), [&](const auto& other) {
      return &other != &k && other.Intersects(k);
    });
    if (alone) {
      EXPECT_TRUE(whole_in_cut(k));
    }
  }
  if (highest != nullptr) {
    EXPECT_TRUE(whole_in_cut(*highest));
  }
}

TEST(RemoveConflictsTest, GeneratedFindingsAgreeWithThePairwiseRule) {
  // Short texts crowded with nested, repeated, overlapping and equal-scored
  // spans of a few types.
  uint64_t state = 7;
  // A fixed linear congruential generator makes each run deterministic. The high bits of the state
  // are reduced modulo the bound.
  const auto next = [&](uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  // 0.5 is listed twice so equal scores are common.
  const double scores[] = {0.3, 0.5, 0.5, 0.85, 1.0};
  const char* types[] = {"A", "B", "C", "D", "E", "F"};
  int cut_rounds = 0;
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    std::vector<RecognizerResult> in;
    // One to forty findings, on texts of length one to thirty, using one to six types.
    const size_t count = 1 + next(40);
    const int64_t length = 1 + static_cast<int64_t>(next(30));
    const uint64_t kinds = 1 + next(6);
    for (size_t k = 0; k < count; ++k) {
      const int64_t start = static_cast<int64_t>(next(length));
      // The end ranges from start to length inclusive, so empty spans occur.
      const int64_t end = start + static_cast<int64_t>(next(length - start + 1));
      RecognizerResult r = R(types[next(kinds)], start, end, scores[next(5)]);
      r.recognition_metadata.Set("k", static_cast<int64_t>(k));  // tells which finding stands
      in.push_back(std::move(r));
    }
    const auto got = RemoveConflicts(in, ConflictResolution::kMergeSimilarOrContained);
    const auto want = PairwiseReference(in);
    // Summaries must agree, and then, up to the shorter length, so must the input index of each
    // finding.
    EXPECT_EQ(Summary(got), Summary(want));
    for (size_t k = 0; k < std::min(got.size(), want.size()); ++k) {
      EXPECT_EQ(InputOf(got[k]), InputOf(want[k]));
    }
    // An empty finding has no part to keep; rounds with one are left out.
    if (std::all_of(got.begin(), got.end(), [](const auto& r) { return r.start < r.end; })) {
      ++cut_rounds;
      ExpectCutFrom(got, RemoveConflicts(in, ConflictResolution::kRemoveIntersections));
    }
  }
  // At least 200 of the 600 rounds must reach the cut check, so it is not passed vacuously.
  EXPECT_GT(cut_rounds, 200);
}

TEST(IsResolvedTest, ResolvedFindingsPassBothStepsUnchanged) {
  // Findings after a first resolution, and raw ones, over a text of words
  // and blanks: whenever they count as resolved, a second resolution and
  // merge (either strategy) gives them back as they are.
  const std::u32string text = U"ab  cd\tef g,hi jk  lm nop q rs";
  uint64_t state = 3;
  const auto next = [&](uint64_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % bound;
  };
  // A NaN score is included. NaN differs from itself, so the score check below counts two NaNs as
  // equal.
  const double scores[] = {0.3, 0.5, 0.85, std::nan("")};
  const int64_t n = static_cast<int64_t>(text.size());
  int resolved = 0;
  for (int round = 0; round < 800; ++round) {
    SCOPED_TRACE(round);
    std::vector<RecognizerResult> in;
    // Even rounds place findings anywhere, and odd rounds place them in order.
    if (round % 2 == 0) {
      // Anywhere, in any order.
      for (size_t k = 1 + next(8); k > 0; --k) {
        const int64_t start = static_cast<int64_t>(next(n));
        // The end is clamped to the text, and next(6) can be 0, so empty findings occur.
        const int64_t end = std::min(n, start + static_cast<int64_t>(next(6)));
        in.push_back(R(next(2) ? "A" : "B", start, end, scores[next(4)]));
      }
    } else {
      // In order and apart, often with only blanks between.
      for (int64_t at = static_cast<int64_t>(next(3)); at < n;) {
        // Each finding is one to four long, and gaps are zero to two, so neighbours touch or are
        // one or two characters apart.
        const int64_t end = std::min(n, at + 1 + static_cast<int64_t>(next(4)));
        in.push_back(R(next(2) ? "A" : "B", at, end, scores[next(4)]));
        at = end + static_cast<int64_t>(next(3));
      }
    }
    for (const auto first :
         {ConflictResolution::kMergeSimilarOrContained, ConflictResolution::kRemoveIntersections}) {
      // One full resolution: conflicts removed, then same-type neighbours merged across white
      // space.
      const std::vector<RecognizerResult> once =
          MergeEntitiesWithWhitespaceBetween(text, RemoveConflicts(in, first));
      // Both the raw input and the once-resolved findings are candidates. std::as_const gives both
      // pointers the same const type for the list.
      for (const auto* candidate : {&std::as_const(in), &once}) {
        // Only candidates that IsResolved accepts are checked.
        if (!IsResolved(text, *candidate)) continue;
        ++resolved;
        for (const auto again : {ConflictResolution::kMergeSimilarOrContained,
                                 ConflictResolution::kRemoveIntersections}) {
          const auto twice =
              MergeEntitiesWithWhitespaceBetween(text, RemoveConflicts(*candidate, again));
          // A resolved candidate must come back with the same count and the same fields in the
          // same order.
          ASSERT_EQ(twice.size(), candidate->size());
          for (size_t k = 0; k < twice.size(); ++k) {
            const RecognizerResult& a = twice[k];
            const RecognizerResult& b = (*candidate)[k];
            EXPECT_EQ(a.entity_type, b.entity_type);
            EXPECT_EQ(a.start, b.start);
            EXPECT_EQ(a.end, b.end);
            // Scores match exactly, or both are NaN.
            EXPECT_TRUE(a.score == b.score || (a.score != a.score && b.score != b.score));
          }
        }
      }
    }
  }
  // Of 3200 possible checks (800 rounds, two first strategies, two candidates), more than 400 must
  // be resolved.
  EXPECT_GT(resolved, 400);
}

TEST(MergeWhitespaceTest, Table) {
  // Offsets: "Budi" [0,4), two spaces, "Santoso" [6,13), comma at 13, "Agus" [14,18), tab at 18,
  // "Salim" [19,24), space, "x" [25,26).
  const std::u32string text = U"Budi  Santoso,Agus\tSalim x";
  const struct {
    const char* name;
    std::vector<RecognizerResult> in;
    std::vector<Found> out;
  } cases[] = {
      {"spaces_merge", {R("P", 0, 4, 0.4), R("P", 6, 13, 0.7)}, {{"P", 0, 13, 0.7}}},
      {"tab_merges", {R("P", 14, 18), R("P", 19, 24)}, {{"P", 14, 24, 0.5}}},
      {"comma_does_not", {R("P", 6, 13), R("P", 14, 18)}, {{"P", 6, 13, 0.5}, {"P", 14, 18, 0.5}}},
      {"other_type_does_not", {R("P", 0, 4), R("L", 6, 13)}, {{"P", 0, 4, 0.5}, {"L", 6, 13, 0.5}}},
      {"run_of_three", {R("P", 14, 18), R("P", 19, 24), R("P", 25, 26)}, {{"P", 14, 26, 0.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two spaces between [0,4) and [6,13) merge them into [0,13) at the higher 0.7. The comma at
    // 13 keeps [6,13) and [14,18) apart.
    EXPECT_EQ(Summary(MergeEntitiesWithWhitespaceBetween(text, c.in)), c.out);
  }
}

TEST(MergeWhitespaceTest, WhiteSpaceAsPythonSeesIt) {
  // A no-break space and a line break are white space; a zero-width space
  // is not.
  const std::u32string text = U"Budi\u00A0Santoso\nSalim Rina\u200BWati, Joko";
  const struct {
    const char* name;
    std::vector<RecognizerResult> in;
    std::vector<Found> out;
  } cases[] = {
      {"no_break_space", {R("P", 0, 4, 0.4), R("P", 5, 12, 0.6)}, {{"P", 0, 12, 0.6}}},
      {"line_break", {R("P", 5, 12), R("P", 13, 18)}, {{"P", 5, 18, 0.5}}},
      {"zero_width_space",
       {R("P", 19, 23), R("P", 24, 28)},
       {{"P", 19, 23, 0.5}, {"P", 24, 28, 0.5}}},
      {"touching", {R("P", 24, 26), R("P", 26, 28)}, {{"P", 24, 26, 0.5}, {"P", 26, 28, 0.5}}},
      {"other_type_between",
       {R("P", 0, 4), R("L", 5, 12), R("P", 13, 18)},
       {{"P", 0, 4, 0.5}, {"L", 5, 12, 0.5}, {"P", 13, 18, 0.5}}},
      {"listed_out_of_order", {R("P", 13, 18, 0.9), R("P", 5, 12, 0.2)}, {{"P", 5, 18, 0.9}}},
      {"whole_run",
       {R("P", 0, 4), R("P", 5, 12, 0.7), R("P", 13, 18), R("P", 19, 23)},
       {{"P", 0, 23, 0.7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Merging sorts by start first: [13,18) at 0.9 and [5,12) at 0.2 become [5,18) at 0.9.
    EXPECT_EQ(Summary(MergeEntitiesWithWhitespaceBetween(text, c.in)), c.out);
  }
}

// An operator with only its kind set; every other field keeps its default.
Operator Make(OperatorKind kind) {
  Operator op;
  op.kind = kind;
  return op;
}

TEST(AnonymizeTest, Operators) {
  Operator replace = Make(OperatorKind::kReplace);
  replace.new_value = U"X";
  Operator mask = Make(OperatorKind::kMask);
  mask.chars_to_mask = 4;
  mask.masking_char = U'#';
  Operator mask_end = mask;
  mask_end.from_end = true;
  Operator mask_all = mask;
  mask_all.chars_to_mask = 99;
  Operator hash512 = Make(OperatorKind::kHash);
  hash512.hash_type = HashType::kSha512;
  Operator salted = Make(OperatorKind::kHash);
  salted.salt = "pepper";
  Operator custom = Make(OperatorKind::kCustom);
  custom.custom = [](std::u32string_view s) { return U"[" + std::u32string(s) + U"]"; };
  const struct {
    const char* name;
    OperatorTable table;
    std::u32string out;
  } cases[] = {
      {"default_placeholder", {}, U"id <NUM> ok"},
      {"replace", {{"NUM", replace}}, U"id X ok"},
      {"replace_without_value", {{"NUM", Make(OperatorKind::kReplace)}}, U"id <NUM> ok"},
      {"redact", {{"NUM", Make(OperatorKind::kRedact)}}, U"id  ok"},
      {"mask_start", {{"NUM", mask}}, U"id ####5678 ok"},
      {"mask_end", {{"NUM", mask_end}}, U"id 1234#### ok"},
      {"mask_more_than_length", {{"NUM", mask_all}}, U"id ######## ok"},
      // sha256("12345678")
      {"hash_sha256",
       {{"NUM", Make(OperatorKind::kHash)}},
       U"id ef797c8118f02dfb649607dd5d3f8c7623048c9c063d532cc95c5ed7a898a64f ok"},
      // sha256("12345678pepper")
      {"hash_salted",
       {{"NUM", salted}},
       U"id " + text::FromUtf8(crypto::DigestHex(crypto::Sha256("12345678pepper"))) + U" ok"},
      {"hash_sha512",
       {{"NUM", hash512}},
       U"id "
       U"fa585d89c851dd338a70dcf535aa2a92fee7836dd6aff1226583e88e0996293f16bc009c652826e0fc5c706695"
       U"a03cddce372f139eff4d13959da6f1f5d3eabe ok"},
      {"custom", {{"NUM", custom}}, U"id [12345678] ok"},
      {"default_key", {{"DEFAULT", replace}}, U"id X ok"},
      {"type_before_default",
       {{"DEFAULT", replace}, {"NUM", Make(OperatorKind::kRedact)}},
       U"id  ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The one finding NUM [3,11) covers "12345678". Without a table entry, or for replace without
    // a value, it becomes "<NUM>". A type entry wins over "DEFAULT". Masking 99 characters masks
    // all 8.
    EngineResult r = Anonymize(U"id 12345678 ok", {R("NUM", 3, 11)}, c.table);
    EXPECT_EQ(text::ToUtf8(r.text), text::ToUtf8(c.out));
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].start, 3);
    // The item's end is its start plus the length of its replacement text.
    EXPECT_EQ(r.items[0].end, 3 + static_cast<int64_t>(r.items[0].text.size()));
  }
}

TEST(AnonymizeTest, PlaceholderHoldsTheTypeAsGiven) {
  const struct {
    const char* name;
    std::string entity_type;
    std::u32string placeholder;
  } cases[] = {
      {"ascii", "ID_KTP", U"<ID_KTP>"},
      {"empty", "", U"<>"},
      {"beyond_ascii", "NAMA_\xC3\x89", U"<NAMA_\u00C9>"},
      {"encoded_surrogate_kept", "T\xED\xA0\x80", std::u32string{U'<', U'T', 0xD800, U'>'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The type is decoded from UTF-8 and wrapped in angle brackets. The encoded surrogate becomes
    // code point 0xD800 rather than being rejected.
    EXPECT_EQ(Placeholder(c.entity_type), c.placeholder);
  }
}

TEST(AnonymizeTest, ItemsPerFindingInOrderAndOverlapTail) {
  // Different types overlapping stay two findings; the second replaces only
  // its part after the first.
  EngineResult r = Anonymize(U"abcdefghij", {R("B", 3, 8, 0.6), R("A", 0, 5, 0.5)}, {});
  // Findings are applied in start order although B is listed first. A's [0,5) becomes "<A>", and B
  // replaces only "fgh", its part after A, giving "<A><B>ij".
  EXPECT_EQ(text::ToUtf8(r.text), "<A><B>ij");
  ASSERT_EQ(r.items.size(), 2u);
  EXPECT_EQ(r.items[0].entity_type, "A");
  EXPECT_EQ(r.items[1].entity_type, "B");
  // B's start is given in the output text, just after "<A>".
  EXPECT_EQ(r.items[1].start, 3);
  // A finding ending at 9 in a three-character text makes Anonymize throw.
  EXPECT_THROW(Anonymize(U"abc", {R("A", 1, 9)}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace zp::anonymization
