#include "analysis/predefined/phone_recognizer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "analysis/predefined/phone_recognizer_candidates.h"
#include "analysis/predefined/recognizer_support.h"

namespace zp::analysis::predefined {
namespace {

struct Found {
  int64_t start;
  int64_t end;
  std::string region;
};

// The spans earlier regions found, to tell whether a stretch lies inside one.
class Covered {
 public:
  // Takes the spans of `found`.
  void Reset(const std::vector<Found>& found) {
    spans_.clear();
    for (const Found& f : found) spans_.push_back({f.start, f.end});
    std::sort(spans_.begin(), spans_.end());
    // Each span's end becomes the furthest end of the spans up to it.
    for (size_t i = 1; i < spans_.size(); ++i) {
      spans_[i].second = std::max(spans_[i].second, spans_[i - 1].second);
    }
  }
  // Returns whether [start, end) lies inside one of the spans.
  bool Contains(int64_t start, int64_t end) const {
    const auto after = std::upper_bound(spans_.begin(), spans_.end(),
                                        std::pair<int64_t, int64_t>{start, INT64_MAX});
    return after != spans_.begin() && std::prev(after)->second >= end;
  }

 private:
  std::vector<std::pair<int64_t, int64_t>> spans_;
};

// Returns whether the reading of `candidate`'s attempt `k` need not be made:
// an earlier region found a span holding it and every later attempt, so no
// finding of this region there can last, and the search goes on to the same
// candidate whether the attempt is valid (after it), a later attempt is (after
// that one) or none is (after the candidate).
bool ReadingDecidesNothing(const phone::Candidate& candidate, size_t k, const Covered& covered,
                           phone::CandidateFinder& finder) {
  const std::vector<phone::Attempt>& attempts = candidate.attempts;
  for (size_t i = k; i < attempts.size(); ++i) {
    if (!covered.Contains(attempts[i].start, attempts[i].end)) return false;
  }
  const phone::Candidate* next = finder.NextFrom(attempts[k].end);
  for (size_t i = k + 1; i < attempts.size(); ++i) {
    if (finder.NextFrom(attempts[i].end) != next) return false;
  }
  return finder.NextFrom(candidate.search_end) == next;
}

}  // namespace

PhoneRecognizer::PhoneRecognizer(PhoneOptions options)
    : EntityRecognizer({std::move(options.supported_entity)}, std::move(options.name),
                       std::move(options.supported_language), kDefaultVersion,
                       options.context ? std::move(*options.context) : DefaultContext()),
      supported_regions_(options.supported_regions ? std::move(*options.supported_regions)
                                                   : DefaultRegions(supported_language())) {
  for (std::string& region : phone::RegionsToRead(supported_regions_)) {
    readers_.emplace_back(std::move(region));
  }
}

std::vector<std::string> DefaultRegions(const std::string& language) {
  if (language == "id") return {"ID"};
  return {"US", "GB", "DE", "FR", "IN", "CA", "BR", "AU", "SG", "ID"};
}

std::vector<std::string> PhoneRecognizer::DefaultContext() {
  return {"phone", "number",    "telephone", "tel",      "cell", "cellphone", "mobile",
          "call",  "fax",       "contact",   "telepon",  "telp", "nomor",     "ponsel",
          "hp",    "handphone", "hubungi",   "whatsapp", "wa"};
}

std::vector<RecognizerResult> PhoneRecognizer::Analyze(const Subject& subject,
                                                       const std::vector<std::string>&,
                                                       const NlpArtifacts*, const AnalyzeOptions&) {
  const std::u32string_view text = subject.text();
  if (text.empty() || readers_.empty()) return {};

  // Each region reads the candidates in text order and goes on after what it
  // found, so a region can pass over a candidate that another one reads whole.
  // What one region read is kept for the others only when there are others.
  const bool shared = readers_.size() > 1;
  phone::CandidateFinder finder(text, shared);
  std::unordered_map<const phone::Attempt*, phone::Reading> read_alike_everywhere;
  std::vector<Found> found;
  Covered covered;
  for (const phone::RegionReader& reader : readers_) {
    const std::string& region = reader.region();
    if (shared) covered.Reset(found);
    int64_t from = 0;
    while (const phone::Candidate* candidate = finder.NextFrom(from)) {
      const phone::Attempt* hit = nullptr;
      std::string number_region;
      bool decided = false;
      for (size_t k = 0; k < candidate->attempts.size(); ++k) {
        const phone::Attempt& attempt = candidate->attempts[k];
        phone::Reading reading;
        if (const auto it = read_alike_everywhere.find(&attempt);
            it != read_alike_everywhere.end()) {
          reading = it->second;
        } else if (reader.MayBeValid(attempt.facts)) {
          if (shared && ReadingDecidesNothing(*candidate, k, covered, finder)) {
            // Go on as after a valid reading, which finds nothing that lasts.
            from = attempt.end;
            decided = true;
            break;
          }
          reading = phone::ReadCandidate(attempt.utf8, region);
          if (shared && reading.region_independent) {
            read_alike_everywhere.emplace(&attempt, reading);
          }
        }
        if (reading.valid) {
          hit = &attempt;
          number_region = std::move(reading.number_region);
          break;
        }
      }
      if (decided) continue;
      if (hit == nullptr) {
        from = candidate->search_end;
        continue;
      }
      // Name the region the number belongs to, not the one it was read for.
      if (number_region.empty()) number_region = region;
      found.push_back({hit->start, hit->end, std::move(number_region)});
      from = hit->end;
    }
  }

  // Keep each span once, from the first region that found it, and drop spans
  // that lie inside a longer one: they are parts of the same number.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  std::vector<RecognizerResult> results;
  int64_t covered_until = -1;
  for (const Found& f : found) {
    if (f.end <= covered_until) continue;
    covered_until = f.end;
    internal::FindingSource source;
    source.original_score = kPhoneScore;
    source.pattern_name = std::string(kPhonePatternName);
    source.textual_explanation =
        "Recognized as " + f.region + " region phone number, using " + name();
    results.push_back(internal::MakeFinding(*this, supported_entities().front(), f.start, f.end,
                                            kPhoneScore, std::move(source)));
  }
  return results;
}

}  // namespace zp::analysis::predefined
