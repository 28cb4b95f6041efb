// The free-form facts a recognizer attaches to a finding (which recognizer made
// it, whether context raised its score), kept in insertion order like a
// Python dict. Copies share their entries until one of them changes, since the
// findings of one recognizer and call carry the same facts.
#ifndef ZP_CORE_ANALYSIS_RECOGNITION_METADATA_H_
#define ZP_CORE_ANALYSIS_RECOGNITION_METADATA_H_

#include <cstdint>
#include <memory>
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

  const std::vector<Entry>& entries() const;
  size_t size() const { return entries_ ? entries_->size() : 0; }
  bool empty() const { return size() == 0; }

  friend bool operator==(const RecognitionMetadata& a, const RecognitionMetadata& b) {
    return a.entries_ == b.entries_ || a.entries() == b.entries();
  }

 private:
  // Returns the entries, made this object's own first when shared.
  std::vector<Entry>& Own();

  // Null when empty; never changed while another copy shares it.
  std::shared_ptr<std::vector<Entry>> entries_;
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_RECOGNITION_METADATA_H_
