#include "analysis/pattern_scan.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "analysis/pattern_recognizer.h"
#include "regex/prefilter.h"
#include "text/code_points.h"

namespace zp::analysis {
namespace internal {

struct PatternSet {
  explicit PatternSet(std::vector<const regex::Regex*> sorted)
      : expressions(std::move(sorted)), prefilter(expressions) {}

  std::vector<const regex::Regex*> expressions;  // sorted, each once
  regex::Prefilter prefilter;
};

}  // namespace internal

namespace {

using Key = std::vector<const regex::Regex*>;

// Compiled regexes live for the whole process (see Regex::Compile), so their
// addresses name them for good.
std::shared_ptr<const internal::PatternSet> SetFor(const Key& key) {
  // The last set of each thread is found without a lock.
  thread_local std::shared_ptr<const internal::PatternSet> last;
  if (last && last->expressions == key) return last;
  static std::mutex mutex;
  static auto* sets = new std::map<Key, std::shared_ptr<const internal::PatternSet>>();
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = sets->find(key);
    if (it != sets->end()) return last = it->second;
  }
  // Compiled outside the lock; a concurrent duplicate is discarded.
  auto made = std::make_shared<const internal::PatternSet>(key);
  std::lock_guard<std::mutex> lock(mutex);
  return last = sets->emplace(key, std::move(made)).first->second;
}

}  // namespace

PatternScan::PatternScan(const Subject& subject, std::span<EntityRecognizer* const> recognizers,
                         const AnalyzeOptions& options) {
  Key key;
  for (EntityRecognizer* recognizer : recognizers) {
    if (const auto* p = dynamic_cast<const PatternRecognizer*>(recognizer)) {
      p->AddCompiledPatterns(options, key);
    }
  }
  if (key.empty()) return;
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  set_ = SetFor(key);
  set_->prefilter.Scan(text::ToUtf8(subject.text()), may_match_);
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
