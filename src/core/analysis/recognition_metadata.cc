/*
 * Implements copy-on-write metadata: readers go through entries(), which returns an empty static
 * list while nothing is stored, and every writer first calls Own(), which allocates the vector or
 * copies it when it is shared. Lookups are linear scans in insertion order.
 */
#include "analysis/recognition_metadata.h"

#include <algorithm>

namespace zp::analysis {

const std::vector<RecognitionMetadata::Entry>& RecognitionMetadata::entries() const {
  static const std::vector<Entry> kNone;
  return entries_ ? *entries_ : kNone;
}

std::vector<RecognitionMetadata::Entry>& RecognitionMetadata::Own() {
  if (!entries_) {
    entries_ = std::make_shared<std::vector<Entry>>();
  } else if (entries_.use_count() > 1) {
    entries_ = std::make_shared<std::vector<Entry>>(*entries_);
  }
  return *entries_;
}

const MetadataValue* RecognitionMetadata::Find(std::string_view key) const {
  for (const auto& [k, v] : entries()) {
    if (k == key) return &v;
  }
  return nullptr;
}

void RecognitionMetadata::Set(std::string key, MetadataValue value) {
  std::vector<Entry>& entries = Own();
  for (auto& [k, v] : entries) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries.emplace_back(std::move(key), std::move(value));
}

bool RecognitionMetadata::Erase(std::string_view key) {
  // Searching the shared vector first lets a missing key return without copying; the index stays
  // valid after Own() because a copy keeps the same order.
  const std::vector<Entry>& shared = entries();
  const auto at =
      std::find_if(shared.begin(), shared.end(), [&](const Entry& e) { return e.first == key; });
  if (at == shared.end()) return false;
  const auto index = at - shared.begin();
  std::vector<Entry>& entries = Own();
  entries.erase(entries.begin() + index);
  return true;
}

}  // namespace zp::analysis
