// The reversible record of what was replaced: per entity type, which
// replacement stands for which original. `MappingStore` accumulates the pairs
// of many texts, numbers repeated placeholders, and rebuilds texts from the
// pairs in one pass (anonymization) or back (restoration).
#ifndef ZP_CORE_ANONYMIZATION_MAPPING_H_
#define ZP_CORE_ANONYMIZATION_MAPPING_H_

#include <array>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/subject.h"
#include "anonymization/literal_index.h"
#include "anonymization/operators.h"
#include "text/span.h"

namespace zp::anonymization {

inline constexpr const char* kItemCountMismatch =
    "The anonymizer engine returned a different number of replacements than findings.";

struct MappingPair {
  std::u32string key;
  std::u32string value;
};

struct TypeMapping {
  std::string entity_type;
  std::vector<MappingPair> pairs;  // in insertion order
};

// Entity types in insertion order, each with its pairs.
using Mapping = std::vector<TypeMapping>;

// The entity types whose replacements are kept out of URLs.
inline constexpr std::array<std::string_view, 2> kUrlPreservedEntityTypes = {"PROJECT",
                                                                             "ORGANIZATION"};

// Returns whether replacements of `entity_type` are kept out of URLs: it is
// one of kUrlPreservedEntityTypes.
bool IsUrlPreserved(std::string_view entity_type);

// Returns `operator_name` without "<", ">" and one trailing "_<digits>", as
// "<NAME_count>" when it was written in angle brackets.
std::u32string FormatDuplicatedOperator(std::u32string_view operator_name, int64_t count);

struct FindingSpan {
  int64_t start = 0;
  int64_t end = 0;
};

struct ReplacementItem {
  int64_t start = 0;
  std::string entity_type;
  std::u32string text;
};

// Pairs the findings of `original_text` with the engine's replacements, both
// ordered by start. Keys are replacements when `is_reversed`, else originals.
// Originals already recorded in the call (case ignored) are skipped, repeated
// replacements numbered unless `skip_format_duplicates`; empty originals and
// replacements are never recorded. Throws std::invalid_argument when the two
// lists differ in length or a finding lies outside the text.
Mapping CreateAnonymizerMapping(std::u32string_view original_text,
                                const std::vector<FindingSpan>& findings,
                                const std::vector<ReplacementItem>& items, bool is_reversed,
                                bool skip_format_duplicates);

// Literals and what they become, matched in one pass: longest first at the
// leftmost place, as whole words, case ignored. Replacements of URL-preserved
// entries are not applied inside URL spans, whose edges count as word ends.
class Replacer {
 public:
  // With `word_edges_only`, a literal needs a word boundary only at an end
  // that is itself a word character: "<PERSON_1>" is found in "NIK<PERSON_1>".
  explicit Replacer(bool word_edges_only = false) : word_edges_only_(word_edges_only) {}
  // Adds a literal; the first entry of a literal (folded) wins.
  void Add(std::u32string_view literal, std::u32string_view replacement, bool url_preserved);
  // Returns the replacement of `literal` (folded), or null.
  const std::u32string* Find(std::u32string_view literal) const;
  bool empty() const { return index_.empty(); }
  size_t size() const { return entries_.size(); }

  // A span replaced as a whole before any literal is looked for.
  struct Fixed {
    int64_t start = 0;
    int64_t end = 0;
    std::u32string replacement;
  };
  // Returns `text` rebuilt once: `fixed` (ordered, not overlapping) replaced
  // at their spans, every held literal elsewhere. `url_spans`, when given,
  // are the text's URL spans, as regex::FindUrlSpans finds them.
  std::u32string Apply(std::u32string_view text, const std::vector<Fixed>& fixed,
                       const std::vector<text::Span>* url_spans = nullptr) const;
  // Returns whether some literal is kept out of URLs.
  bool has_url_preserved() const { return has_preserved_; }

 private:
  struct Entry {
    std::u32string replacement;
    bool url_preserved;
  };
  bool word_edges_only_;
  bool has_preserved_ = false;
  std::vector<Entry> entries_;
  LiteralIndex index_;
};

// The cumulative store of one anonymizer. Safe to use from several threads.
class MappingStore {
 public:
  explicit MappingStore(bool skip_format_duplicates = false)
      : skip_format_duplicates_(skip_format_duplicates) {}
  MappingStore(const MappingStore&) = delete;
  MappingStore& operator=(const MappingStore&) = delete;

  bool skip_format_duplicates() const;
  void set_skip_format_duplicates(bool skip);

  // Replaces the content by `mapping` as given (no numbering).
  void Assign(const Mapping& mapping);

  // Merges `new_mapping` (replacement to original): originals the store holds
  // are skipped; keys are numbered unless skip_format_duplicates. A key never
  // displaces a pair the store holds: a placeholder takes the next free
  // number, any other key that is taken keeps its original replaced by the
  // holder's replacement, and restoration gives the holder.
  void Update(const Mapping& new_mapping);

  // How often a drawn replacement that is taken is drawn again before the
  // store makes it unique itself.
  static constexpr int kMaxRedraws = 4;

  // One anonymization of `text`: `findings` (ordered by start) paired in
  // order with the engine's `items`. Each finding is recorded and replaced
  // only for the part that no earlier finding replaces, so findings that
  // overlap restore exactly; one covered whole records nothing. Findings of
  // URL-preserved types that overlap a URL stay in place and replace nothing.
  // Then the pairs are merged as by Update and the text is rebuilt: each part
  // by its original's recorded replacement (or the item's text), every
  // recorded original elsewhere. Throws std::invalid_argument as
  // CreateAnonymizerMapping does. `subject`, when given, is the analysed
  // `text`, whose URL spans are then used rather than found again.
  //
  // With `operators`, replacements of types whose operator is custom are
  // drawn values (fake values): such a value that restoration would already
  // turn into another original (of any type, case ignored) is never recorded
  // for a new one. It is drawn again, up to kMaxRedraws times, outside the
  // lock; what is still taken then gets the first free ReplacementVariant (a
  // placeholder the next free number). Errors of a draw reach the caller and
  // leave the store unchanged.
  struct Finding {
    int64_t start = 0;
    int64_t end = 0;
    std::string entity_type;
  };
  std::u32string Anonymize(std::u32string_view text, const std::vector<Finding>& findings,
                           const std::vector<ReplacementItem>& items, bool skip_format_duplicates,
                           const analysis::Subject* subject = nullptr,
                           const OperatorTable* operators = nullptr);

  // Returns `text` with every recorded replacement turned back into its
  // original, in one pass.
  std::u32string Deanonymize(std::u32string_view text) const;

  // Returns a copy of the pairs.
  Mapping Data() const;
  // Returns whether the store holds no entity type.
  bool Empty() const;

 private:
  // Hashes strings and their views alike, so that views are looked up as
  // they are.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u32string_view s) const { return std::hash<std::u32string_view>()(s); }
  };
  struct TypeEntry {
    std::string entity_type;
    std::vector<MappingPair> pairs;
    std::unordered_map<std::u32string, size_t> by_key;
    std::unordered_set<std::u32string, TextHash, std::equal_to<>> originals;
    // Per drawn key made unique: the last variant number handed out, where
    // the search for a free one goes on.
    std::unordered_map<std::u32string, int64_t> last_variant;
  };
  // Entity types whose replacements are drawn values.
  using DrawnTypes = std::unordered_set<std::string>;
  // Returns whether the store holds every non-empty original of `parts`
  // (with a non-empty replacement) under its item's entity type.
  bool HoldsOriginalsLocked(std::u32string_view text, const std::vector<FindingSpan>& parts,
                            const std::vector<ReplacementItem>& items) const;
  TypeEntry& TypeLocked(const std::string& entity_type);
  void RecordLocked(TypeEntry& entry, std::u32string key, std::u32string value);
  // `drawn`, when given, names the types whose taken keys are made unique.
  void UpdateLocked(const Mapping& new_mapping, const DrawnTypes* drawn = nullptr);
  // Returns whether restoration turns `key` into an original other than
  // `original`.
  bool TakenLocked(std::u32string_view key, std::u32string_view original) const;
  // Returns a key for `original` that nothing holds: `key` numbered when it
  // is a placeholder, else its first free variant.
  std::u32string UniqueKeyLocked(TypeEntry& entry, const std::u32string& key,
                                 std::u32string_view original, int64_t& count);
  // Returns the (type, pair) places of the pairs of `new_mapping` of `drawn`
  // types whose key is taken, by the store or by an earlier pair.
  std::vector<std::pair<size_t, size_t>> TakenDrawnKeysLocked(const Mapping& new_mapping,
                                                              const DrawnTypes& drawn) const;

  mutable std::mutex mutex_;
  bool skip_format_duplicates_;
  std::vector<TypeEntry> types_;
  std::unordered_map<std::string, size_t> type_index_;
  Replacer forward_;        // original -> replacement, aliases included
  Replacer reverse_{true};  // replacement -> original
};

// Returns the spans of `findings`, in order, as CreateAnonymizerMapping takes
// them.
std::vector<FindingSpan> SpansOf(const std::vector<MappingStore::Finding>& findings);

}  // namespace zp::anonymization

#endif  // ZP_CORE_ANONYMIZATION_MAPPING_H_
