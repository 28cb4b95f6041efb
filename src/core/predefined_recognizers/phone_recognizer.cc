#include "predefined_recognizers/phone_recognizer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <queue>
#include <utility>

#include "predefined_recognizers/phone_recognizer_candidates.h"
#include "predefined_recognizers/recognizer_support.h"

namespace zp::analysis::predefined {
namespace {

struct Found {
  int64_t start;
  int64_t end;
  std::string region;
};

// Returns whether [start, end) lies inside one of `spans`, which are ordered
// and apart, as one region finds them.
bool Inside(const std::vector<Found>& spans, int64_t start, int64_t end) {
  const auto after = std::upper_bound(spans.begin(), spans.end(), start,
                                      [](int64_t s, const Found& f) { return s < f.start; });
  return after != spans.begin() && std::prev(after)->end >= end;
}

// Returns whether region `region` need not read `candidate`'s attempt `k`: a
// region before it in the list found a span holding it and every later
// attempt, so no finding of this region there can last, and the search goes
// on to the same candidate whether the attempt is valid (after it), a later
// attempt is (after that one) or none is (after the candidate).
bool ReadingDecidesNothing(const phone::Candidate& candidate, size_t k, size_t region,
                           const std::vector<std::vector<Found>>& found,
                           phone::CandidateFinder& finder) {
  const std::vector<phone::Attempt>& attempts = candidate.attempts;
  for (size_t i = k; i < attempts.size(); ++i) {
    const auto holds = [&](const std::vector<Found>& spans) {
      return Inside(spans, attempts[i].start, attempts[i].end);
    };
    if (!std::any_of(found.begin(), found.begin() + static_cast<ptrdiff_t>(region), holds)) {
      return false;
    }
  }
  const phone::Candidate* next = finder.NextFrom(attempts[k].end);
  for (size_t i = k + 1; i < attempts.size(); ++i) {
    if (finder.NextFrom(attempts[i].end) != next) return false;
  }
  return finder.NextFrom(candidate.search_end) == next;
}

// How far the slowest region may move on before what the search kept of the
// text behind it is dropped.
constexpr int64_t kForgetEvery = 1 << 12;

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
                                                       const nlp::NlpArtifacts*,
                                                       const AnalyzeOptions&) {
  const std::u32string_view text = subject.text();
  if (text.empty() || readers_.empty()) return {};

  // Each region reads the candidates in text order and goes on after what it
  // found, so a region can pass over a candidate that another one reads whole.
  // The regions move on together, the one furthest behind first (the first
  // in the list among equals), so that what the search keeps for them stays
  // near and is dropped once every region is past it. What one region read
  // is kept for the others only when there are others.
  const size_t regions = readers_.size();
  const bool shared = regions > 1;
  phone::CandidateFinder finder(text, shared);
  // Readings that every region makes alike, by the stretch read.
  std::map<std::pair<int64_t, int64_t>, phone::Reading> read_alike_everywhere;
  std::vector<std::vector<Found>> found(regions);
  using Place = std::pair<int64_t, size_t>;  // where a region goes on, the region
  std::priority_queue<Place, std::vector<Place>, std::greater<>> next;
  for (size_t r = 0; r < regions; ++r) next.push({0, r});
  int64_t forgotten = 0;
  while (!next.empty()) {
    const int64_t from = next.top().first;
    const size_t r = next.top().second;
    next.pop();
    if (shared && from - forgotten >= kForgetEvery) {
      // Every region goes on at `from` or after it.
      finder.Forget(from);
      std::erase_if(read_alike_everywhere,
                    [&](const auto& entry) { return entry.first.first < from; });
      forgotten = from;
    }
    const phone::Candidate* candidate = finder.NextFrom(from);
    if (candidate == nullptr) continue;  // this region is done
    const phone::RegionReader& reader = readers_[r];
    const phone::Attempt* hit = nullptr;
    std::string number_region;
    int64_t go_on = candidate->search_end;
    for (size_t k = 0; k < candidate->attempts.size(); ++k) {
      const phone::Attempt& attempt = candidate->attempts[k];
      const std::pair<int64_t, int64_t> stretch{attempt.start, attempt.end};
      phone::Reading reading;
      if (const auto it = read_alike_everywhere.find(stretch); it != read_alike_everywhere.end()) {
        reading = it->second;
      } else if (reader.MayBeValid(attempt.facts)) {
        if (shared && ReadingDecidesNothing(*candidate, k, r, found, finder)) {
          // Go on as after a valid reading, which finds nothing that lasts.
          go_on = attempt.end;
          break;
        }
        reading = phone::ReadCandidate(attempt.utf8, reader.region());
        if (shared && reading.region_independent) read_alike_everywhere.emplace(stretch, reading);
      }
      if (reading.valid) {
        hit = &attempt;
        number_region = std::move(reading.number_region);
        break;
      }
    }
    if (hit != nullptr) {
      // Name the region the number belongs to, not the one it was read for.
      if (number_region.empty()) number_region = reader.region();
      found[r].push_back({hit->start, hit->end, std::move(number_region)});
      go_on = hit->end;
    }
    next.push({go_on, r});
  }

  // Keep each span once, from the first region that found it, and drop spans
  // that lie inside a longer one: they are parts of the same number.
  std::vector<Found> all;
  for (std::vector<Found>& spans : found) {
    all.insert(all.end(), std::make_move_iterator(spans.begin()),
               std::make_move_iterator(spans.end()));
  }
  std::stable_sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  std::vector<RecognizerResult> results;
  int64_t covered_until = -1;
  for (const Found& f : all) {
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
