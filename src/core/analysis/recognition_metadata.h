// The free-form facts a recognizer attaches to a finding (which recognizer made
// it, whether context raised its score), kept in insertion order like a
// Python dict.
#ifndef ZP_CORE_ANALYSIS_RECOGNITION_METADATA_H_
#define ZP_CORE_ANALYSIS_RECOGNITION_METADATA_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zp::analysis {

using MetadataValue = std::variant<bool, int64_t, double, std::string>;

class RecognitionMetadata {
 public:
  using Entry = std::pair<std::string, MetadataValue>;

  // Returns the value under `key`, or nullptr.
  const MetadataValue* Find(std::string_view key) const;
  // Sets `key` to `value`, keeping the key's place when it exists.
  void Set(std::string key, MetadataValue value);
  // Removes `key`; returns whether it was present.
  bool Erase(std::string_view key);

  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  friend bool operator==(const RecognitionMetadata&, const RecognitionMetadata&) = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_RECOGNITION_METADATA_H_
