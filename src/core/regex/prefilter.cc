#include "regex/prefilter.h"

#include <hs.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "regex/prefilter_expression.h"
#include "regex/python_dialect.h"
#include "regex/python_flags.h"

namespace zp::regex {
namespace internal {

struct Database {
  hs_database_t* db = nullptr;
  size_t size = 0;  // expressions in it
  // Names the database to the scratch areas for its whole life, unlike its
  // address, which a later one may reuse.
  const uint64_t serial = NextSerial();
  Database() = default;
  ~Database() { hs_free_database(db); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  static uint64_t NextSerial() {
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
};

}  // namespace internal

namespace {

// One scratch area per thread, grown to fit every database it scans with.
class ThreadScratch {
 public:
  ThreadScratch() = default;
  ~ThreadScratch() { hs_free_scratch(scratch_); }
  ThreadScratch(const ThreadScratch&) = delete;
  ThreadScratch& operator=(const ThreadScratch&) = delete;

  hs_scratch_t* For(const internal::Database& database) {
    // Growing checks the whole database first (a checksum over it), so an area
    // is grown once per database: it only ever grows, and then fits for good.
    if (fitted_.contains(database.serial)) return scratch_;
    if (hs_alloc_scratch(database.db, &scratch_) != HS_SUCCESS) {
      throw MatchError("out of memory for the pattern scan");
    }
    fitted_.insert(database.serial);
    return scratch_;
  }

 private:
  hs_scratch_t* scratch_ = nullptr;
  std::unordered_set<uint64_t> fitted_;
};

struct ScanState {
  uint8_t* may_match;
  size_t left;  // expressions of the database not reported yet
};

int OnMatch(unsigned int id, unsigned long long, unsigned long long, unsigned int, void* context) {
  auto* state = static_cast<ScanState*>(context);
  uint8_t& seen = state->may_match[id];
  if (!seen) {
    seen = 1;
    --state->left;
  }
  return state->left == 0 ? 1 : 0;  // stop once every expression is reported
}

}  // namespace

Prefilter::Source Prefilter::Source::Of(const std::vector<const Regex*>& expressions) {
  Source source;
  source.widened.resize(expressions.size());
  source.flags.resize(expressions.size(), 0);
  for (size_t i = 0; i < expressions.size(); ++i) {
    const Regex& regex = *expressions[i];
    try {
      source.widened[i] = PrefilterExpression(
          TranslatePythonPattern(regex.pattern(), regex.flags()), regex.flags());
    } catch (const std::invalid_argument&) {
      // Not translatable: the precise engine reports it itself.
    }
    if (!source.widened[i]) continue;
    source.flags[i] = HS_FLAG_PREFILTER | HS_FLAG_SINGLEMATCH | HS_FLAG_UTF8;
    if (regex.flags() & kDotAll) source.flags[i] |= HS_FLAG_DOTALL;
  }
  return source;
}

Prefilter::Prefilter(const std::vector<const Regex*>& expressions)
    : Prefilter(Source::Of(expressions)) {}

Prefilter::Prefilter(const Source& source) : always_(source.widened.size(), 1) {
  std::vector<unsigned> group;
  for (size_t i = 0; i < source.widened.size(); ++i) {
    if (!source.widened[i]) continue;
    always_[i] = 0;
    group.push_back(static_cast<unsigned>(i));
    if (group.size() == kGroupSize) {
      AddGroup(group, source);
      group.clear();
    }
  }
  if (!group.empty()) AddGroup(group, source);
}

void Prefilter::AddGroup(std::vector<unsigned> group, const Source& source) {
  // An expression the scanner refuses is named by the error; leave it out and
  // compile the rest again.
  while (!group.empty()) {
    std::vector<const char*> texts;
    std::vector<unsigned> hs_flags;
    std::vector<unsigned> hs_ids;
    for (unsigned i : group) {
      texts.push_back(source.widened[i]->c_str());
      hs_flags.push_back(source.flags[i]);
      hs_ids.push_back(i);
    }
    hs_compile_error_t* error = nullptr;
    hs_database_t* db = nullptr;
    const hs_error_t rc =
        hs_compile_multi(texts.data(), hs_flags.data(), hs_ids.data(),
                         static_cast<unsigned>(texts.size()), HS_MODE_BLOCK, nullptr, &db, &error);
    if (rc == HS_SUCCESS) {
      auto database = std::make_unique<internal::Database>();
      database->db = db;
      database->size = group.size();
      databases_.push_back(std::move(database));
      return;
    }
    const int failed = error ? error->expression : -1;
    hs_free_compile_error(error);
    if (failed < 0 || static_cast<size_t>(failed) >= group.size()) {
      for (unsigned i : group) always_[i] = 1;
      return;
    }
    always_[group[failed]] = 1;
    group.erase(group.begin() + failed);
  }
}

Prefilter::~Prefilter() = default;

void Prefilter::Scan(std::string_view utf8, std::vector<uint8_t>& may_match) const {
  may_match.assign(always_.begin(), always_.end());
  if (databases_.empty()) return;
  if (utf8.size() > std::numeric_limits<unsigned>::max()) {
    may_match.assign(always_.size(), 1);  // longer than one scan can take
    return;
  }
  thread_local ThreadScratch scratch;
  for (const auto& database : databases_) {
    ScanState state{may_match.data(), database->size};
    const hs_error_t rc = hs_scan(database->db, utf8.data(), static_cast<unsigned>(utf8.size()), 0,
                                  scratch.For(*database), OnMatch, &state);
    if (rc != HS_SUCCESS && rc != HS_SCAN_TERMINATED) {
      throw MatchError("the pattern scan failed");
    }
  }
}

}  // namespace zp::regex
