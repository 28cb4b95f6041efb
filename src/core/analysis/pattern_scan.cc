#include "analysis/pattern_scan.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "analysis/pattern_recognizer.h"
#include "regex/prefilter.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace internal {

// One set of patterns and its compiled scan, published once it is built.
struct PatternSet {
  explicit PatternSet(std::vector<const regex::Regex*> sorted)
      : expressions(std::move(sorted)), source(regex::Prefilter::Source::Of(expressions)) {}
  ~PatternSet() { delete prefilter.load(std::memory_order_acquire); }
  PatternSet(const PatternSet&) = delete;
  PatternSet& operator=(const PatternSet&) = delete;

  // Makes the compiled scan the one of this set unless another was first.
  void Publish(std::unique_ptr<const regex::Prefilter> made) const {
    const regex::Prefilter* expected = nullptr;
    if (prefilter.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) {
      made.release();
    }
  }

  const std::vector<const regex::Regex*> expressions;  // sorted, each once
  const regex::Prefilter::Source source;
  mutable std::atomic<const regex::Prefilter*> prefilter{nullptr};
  // The process that started the background compile: a child of fork has no
  // such thread and starts its own.
  mutable std::atomic<pid_t> compiling_in{0};
};

}  // namespace internal

namespace {

using internal::PatternSet;
using Key = std::vector<const regex::Regex*>;

// Compiled regexes live for the whole process (see Regex::Compile), so their
// addresses name them for good.
std::shared_ptr<const PatternSet> SetFor(const Key& key) {
  // The last set of each thread is found without a lock.
  thread_local std::shared_ptr<const PatternSet> last;
  if (last && last->expressions == key) return last;
  static std::mutex mutex;
  static auto* sets = new std::map<Key, std::shared_ptr<const PatternSet>>();
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = sets->find(key);
    if (it != sets->end()) return last = it->second;
  }
  // Made outside the lock; a concurrent duplicate is discarded. Only the
  // widened forms are made here: compiling them is left to Ready.
  auto made = std::make_shared<const PatternSet>(key);
  std::lock_guard<std::mutex> lock(mutex);
  return last = sets->emplace(key, std::move(made)).first->second;
}

// Background compiles at once, so that many new sets asked for together (each
// choice of entities is a set of its own) do not take every core; a set left
// out is tried again by a later analysis.
constexpr uint64_t kMaxBackgroundCompiles = 2;
// The process in the high half, so that a child of fork does not count the
// compiles of its parent, and their number in the low half.
std::atomic<uint64_t> background_compiles{0};

bool TakeCompileSlot() {
  const uint64_t self = static_cast<uint64_t>(getpid()) << 32;
  uint64_t now = background_compiles.load(std::memory_order_relaxed);
  while (true) {
    const uint64_t running = (now >> 32) == (self >> 32) ? now & 0xffffffffu : 0;
    if (running >= kMaxBackgroundCompiles) return false;
    if (background_compiles.compare_exchange_weak(now, self | (running + 1))) return true;
  }
}

void GiveCompileSlot() { background_compiles.fetch_sub(1); }

void CompileInBackground(std::shared_ptr<const PatternSet> set) {
  try {
    // The thread reads nothing but the set it keeps alive and the scanner's
    // library, so a process may end while it runs.
    std::thread([set] {
      try {
        set->Publish(std::make_unique<const regex::Prefilter>(set->source));
      } catch (...) {
        // Without a compiled scan every pattern keeps running.
      }
      GiveCompileSlot();
    }).detach();
  } catch (const std::system_error&) {
    GiveCompileSlot();
    set->Publish(std::make_unique<const regex::Prefilter>(set->source));
  }
}

// Returns the compiled scan of `set`, or null while it is compiled elsewhere.
const regex::Prefilter* Ready(const std::shared_ptr<const PatternSet>& set,
                              PatternScan::Compile compile) {
  if (const auto* ready = set->prefilter.load(std::memory_order_acquire)) return ready;
  if (compile == PatternScan::Compile::kNow) {
    set->Publish(std::make_unique<const regex::Prefilter>(set->source));
    return set->prefilter.load(std::memory_order_acquire);
  }
  const pid_t self = getpid();
  pid_t started = set->compiling_in.load(std::memory_order_relaxed);
  if (started == self || !TakeCompileSlot()) return nullptr;
  if (set->compiling_in.compare_exchange_strong(started, self)) {
    // The analysis that starts the compile runs every pattern, whether or not
    // the compile is quick enough to be done before it looks.
    CompileInBackground(set);
    return nullptr;
  }
  GiveCompileSlot();
  return set->prefilter.load(std::memory_order_acquire);
}

}  // namespace

PatternScan::PatternScan(const Subject& subject, std::span<EntityRecognizer* const> recognizers,
                         const AnalyzeOptions& options, Compile compile) {
  Key key;
  for (EntityRecognizer* recognizer : recognizers) {
    if (const auto* p = dynamic_cast<const PatternRecognizer*>(recognizer)) {
      p->AddCompiledPatterns(options, key);
    }
  }
  if (key.empty()) return;
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  auto set = SetFor(key);
  const regex::Prefilter* prefilter = Ready(set, compile);
  if (!prefilter) return;
  set_ = std::move(set);
  prefilter->Scan(text::ToUtf8(subject.text()), may_match_);
}

PatternScan::~PatternScan() = default;

bool PatternScan::MayMatch(const regex::Regex& regex) const {
  if (!set_) return true;
  const auto& all = set_->expressions;
  const auto it = std::lower_bound(all.begin(), all.end(), &regex);
  if (it == all.end() || *it != &regex) return true;
  return may_match_[static_cast<size_t>(it - all.begin())] != 0;
}

}  // namespace zp::analysis
