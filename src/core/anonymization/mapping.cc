/*
 * Builds and applies the mapping between originals and their replacements. CreateAnonymizerMapping
 * turns one text's findings into pairs per entity type and numbers repeated replacements.
 * MappingStore keeps those pairs under a mutex and feeds them, through RecordLocked, to a forward
 * Replacer (original to replacement) and a reverse one (replacement to original). Replacer finds
 * held literals as whole words in one pass, and keeps URL-preserved types out of URLs. Anonymize
 * orders and trims the findings, merges a new mapping into the store, then rebuilds the text;
 * Deanonymize runs the reverse Replacer.
 */
#include "anonymization/mapping.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "anonymization/replacement_variant.h"
#include "nlp/interner.h"
#include "nlp/lower_case.h"
#include "regex/char_sets.h"
#include "regex/regex.h"
#include "regex/url_spans.h"
#include "text/code_points.h"

namespace zp::anonymization {
namespace {

constexpr const char* kFindingOutOfText = "a finding lies outside the text";

// URLs are found on a copy with invalid code points replaced, leaving `text` as given.
std::vector<text::Span> UrlSpansOf(std::u32string_view text) {
  std::u32string clean(text);
  text::ReplaceInvalidCodePoints(clean);
  return regex::FindUrlSpans(clean);
}

// A placeholder such as "<PERSON>" starts with '<' and ends with '>'.
bool IsBracketed(std::u32string_view s) {
  return !s.empty() && s.front() == U'<' && s.back() == U'>';
}

// `s` as restoration compares it.
std::u32string Folded(std::u32string_view s) {
  std::u32string out(s);
  for (char32_t& c : out) c = nlp::FoldCase(c);
  return out;
}

}  // namespace

// A linear search; entity types that are not listed are replaced even inside URLs.
bool IsUrlPreserved(std::string_view entity_type) {
  return std::ranges::find(kUrlPreservedEntityTypes, entity_type) != kUrlPreservedEntityTypes.end();
}

std::u32string FormatDuplicatedOperator(std::u32string_view operator_name, int64_t count) {
  // As `re.sub(r"_\d+$", "", ...)`: `$` also matches before a final newline.
  static const std::shared_ptr<const regex::Regex> trailing = regex::Regex::Compile(U"_\\d+$", 0);
  // Every angle bracket is stripped, wherever it stands, before the trailing number is removed.
  // E.g. "<PERSON_2>" becomes "PERSON_2", then "PERSON", and with count 3 the result is
  // "<PERSON_3>".
  std::u32string cleaned;
  cleaned.reserve(operator_name.size());
  for (char32_t c : operator_name) {
    if (c != U'<' && c != U'>') cleaned.push_back(c);
  }
  // Only a digit, or a digit and a final newline, can end a match of `$`:
  // other names (most placeholders) skip the expression.
  const char32_t last = cleaned.empty() ? U'\0' : cleaned.back();
  if (last == U'\n' || regex::IsDigitChar(last, 0)) {
    std::u32string clean_copy = cleaned;
    text::ReplaceInvalidCodePoints(clean_copy);
    // Matches are erased from the last one backwards, so the offsets of earlier ones stay valid.
    std::vector<text::Span> runs = trailing->FindAll(clean_copy);
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) cleaned.erase(it->start, it->length());
  }
  // A name without brackets comes back stripped, with no number added: "John_2" becomes "John"
  // whatever `count` is.
  if (IsBracketed(operator_name) && operator_name.size() >= 2) {
    std::u32string out;
    out.reserve(cleaned.size() + 24);
    out.push_back(U'<');
    out += cleaned;
    out.push_back(U'_');
    char digits[24];
    // `count` is written in decimal; 24 characters hold any int64_t with its sign.
    char* end = std::to_chars(digits, digits + sizeof(digits), count).ptr;
    for (const char* d = digits; d != end; ++d) out.push_back(static_cast<char32_t>(*d));
    out.push_back(U'>');
    return out;
  }
  return cleaned;
}

// Pairs each finding with the item at the same index, so the two vectors must have equal length.
// Within a type, the first finding of an original (compared lower-cased) decides its replacement.
// A replacement that equals a text already recorded for the type is numbered from 2 upward unless
// `skip_format_duplicates` is set; e.g. two names both given "<PERSON>" store "<PERSON>" and
// "<PERSON_2>". `is_reversed` decides which side each pair's key holds.
Mapping CreateAnonymizerMapping(std::u32string_view original_text,
                                const std::vector<FindingSpan>& findings,
                                const std::vector<ReplacementItem>& items, bool is_reversed,
                                bool skip_format_duplicates) {
  if (findings.size() != items.size()) throw std::invalid_argument(kItemCountMismatch);
  // Per entity type: its position in `result` and its numbering. A text
  // holds few types, so they are looked up in order, not hashed.
  struct Seen {
    std::string_view entity_type;
    size_t position = SIZE_MAX;
    int64_t counter = 0;
  };
  Mapping result;
  std::vector<Seen> seen;
  // Keys and values the call recorded, lower-cased, each after a code point
  // naming its type (its place in `seen`), with whether it is an original.
  nlp::Interner recorded;
  std::vector<uint8_t> is_original;
  std::u32string key, value_key;
  const auto lower_key = [](std::u32string& out, size_t type, std::u32string_view s) {
    // The type's position as the first code point keeps equal texts of different types apart:
    // "ann" under type 0 and "ann" under type 1 are distinct keys.
    out.assign(1, static_cast<char32_t>(type));
    nlp::AppendLower(s, out);
  };
  const auto record = [&](const std::u32string& k) {
    const uint32_t id = recorded.Intern(k);
    // Grows the flags to cover a newly interned id; a new entry is 0, not an original.
    if (id >= is_original.size()) is_original.resize(id + 1, 0);
    return id;
  };
  for (size_t i = 0; i < findings.size(); ++i) {
    const FindingSpan& f = findings[i];
    // Every span is checked before its substr, so an out-of-range finding throws instead of
    // reading outside the text.
    if (f.start < 0 || f.end < f.start || f.end > static_cast<int64_t>(original_text.size())) {
      throw std::invalid_argument(kFindingOutOfText);
    }
    const std::u32string_view original = original_text.substr(f.start, f.end - f.start);
    const ReplacementItem& item = items[i];
    // An empty value would match at every word boundary of later texts.
    if (original.empty() || item.text.empty()) continue;
    size_t type = 0;
    while (type < seen.size() && seen[type].entity_type != item.entity_type) ++type;
    if (type == seen.size()) seen.push_back(Seen{item.entity_type});
    Seen& s = seen[type];
    lower_key(key, type, original);
    const std::optional<uint32_t> known = recorded.Find(key);
    // An original already recorded for this type, in any letter case, keeps its first replacement;
    // a text seen only as a replacement does not stop it.
    if (known && is_original[*known]) continue;
    std::u32string numbered;
    std::u32string_view stored = item.text;
    lower_key(value_key, type, stored);
    // The lookup covers recorded originals as well as recorded replacements of this type, so a
    // replacement that equals either is numbered.
    if (!skip_format_duplicates && recorded.Find(value_key)) {
      numbered = FormatDuplicatedOperator(stored, s.counter + 2);
      stored = numbered;
      ++s.counter;
      // Numbering can empty a name ("_5" loses its whole run), and an empty value is not stored.
      if (stored.empty()) continue;
      lower_key(value_key, type, stored);
    }
    // A type gets its slot in `result` only when it stores its first pair, so a type whose
    // findings are all skipped leaves no empty entry.
    if (s.position == SIZE_MAX) {
      s.position = result.size();
      result.push_back(TypeMapping{item.entity_type, {}});
    }
    // The original is flagged, and the stored text (after any numbering) is recorded too, so a
    // later equal replacement gets the next number.
    is_original[record(key)] = 1;
    record(value_key);
    // Reversed pairs run from replacement to original, the form MappingStore keeps.
    if (is_reversed) {
      result[s.position].pairs.push_back({std::u32string(stored), std::u32string(original)});
    } else {
      result[s.position].pairs.push_back({std::u32string(original), std::u32string(stored)});
    }
  }
  return result;
}

// --- Replacer ---------------------------------------------------------------

void Replacer::Add(std::u32string_view literal, std::u32string_view replacement,
                   bool url_preserved) {
  // Each literal gets a fresh entry id. The index keeps only the first id per folded literal, so a
  // later duplicate's replacement is stored but never found.
  if (literal.empty()) return;
  const int32_t id = static_cast<int32_t>(entries_.size());
  entries_.push_back(Entry{std::u32string(replacement), url_preserved});
  // Once any URL-preserved literal is added this flag stays set, and Apply then needs URL spans.
  has_preserved_ = has_preserved_ || url_preserved;
  index_.Add(literal, id, url_preserved);
}

// Returns a pointer into `entries_`, which a later Add may invalidate when the vector grows.
const std::u32string* Replacer::Find(std::u32string_view literal) const {
  const int32_t id = index_.Find(literal);
  return id == LiteralIndex::kNone ? nullptr : &entries_[id].replacement;
}

// Rebuilds `text` from left to right. Each span in `fixed` is replaced by its given text, and
// `fixed` must be ordered by start with no two spans overlapping. Between the fixed spans, the
// longest held literal that stands as a whole word at a position is replaced by its entry. Every
// other code point is copied in runs.
std::u32string Replacer::Apply(std::u32string_view text, const std::vector<Fixed>& fixed,
                               const std::vector<text::Span>* url_spans) const {
  const size_t n = text.size();
  // With nothing to find and nothing to place, the text comes back as it is.
  if (index_.empty() && fixed.empty()) return std::u32string(text);
  const auto word = [&](size_t k) { return IsWordCodePoint(text[k]); };
  const bool has_preserved = has_preserved_;
  std::vector<text::Span> found;
  // URL spans are computed only when some entry is URL-preserved and the caller passed none.
  if (has_preserved && url_spans == nullptr) {
    found = UrlSpansOf(text);
    url_spans = &found;
  }
  // The spans are ordered and apart, so their starts and ends rise:
  // `next_url` is the first URL that ends after `i`, `next_end` the first
  // that ends at or after the offset last asked.
  const std::vector<text::Span> no_urls;
  // Without preserved entries the URL list is empty, and none of the URL tests below runs.
  const std::vector<text::Span>& urls = has_preserved ? *url_spans : no_urls;
  size_t next_url = 0, next_end = 0;
  const auto first_url_end_from = [&](size_t at) {
    while (next_end < urls.size() && urls[next_end].end < static_cast<int64_t>(at)) ++next_end;
    return next_end < urls.size() ? static_cast<size_t>(urls[next_end].end) : SIZE_MAX;
  };
  const auto url_starts_at = [&](size_t at) {
    const auto it =
        std::lower_bound(urls.begin(), urls.end(), static_cast<int64_t>(at),
                         [](const text::Span& s, int64_t offset) { return s.start < offset; });
    return it != urls.end() && it->start == static_cast<int64_t>(at);
  };
  std::u32string out;
  out.reserve(n + n / 4);
  size_t i = 0, f = 0;
  while (i < n) {
    if (f < fixed.size() && fixed[f].start == static_cast<int64_t>(i)) {
      out += fixed[f].replacement;
      i = static_cast<size_t>(fixed[f].end);
      ++f;
      continue;
    }
    const size_t limit = f < fixed.size() ? static_cast<size_t>(fixed[f].start) : n;
    if (!index_.empty()) {
      // A literal may begin at the text start or after a non-word code point; with
      // `word_edges_only_` it may also begin at any non-word code point, even one directly after a
      // letter.
      const bool left = i == 0 || !word(i - 1) || (word_edges_only_ && !word(i));
      // A URL-preserved literal may also begin exactly where a URL ends, even inside a word.
      const bool left_url = has_preserved && (left || first_url_end_from(i) == i);
      if (left || left_url) {
        // URLs that end at or before `i` cannot touch the candidate; `next_url` only moves
        // forward, as `i` does.
        while (next_url < urls.size() && urls[next_url].end <= static_cast<int64_t>(i)) {
          ++next_url;
        }
        // Whether [i, end) holds no URL code point.
        const auto outside_urls = [&](size_t end) {
          for (size_t u = next_url; u < urls.size(); ++u) {
            const text::Span& s = urls[u];
            if (s.start >= static_cast<int64_t>(end)) return true;
            // An empty URL span contains no code point and is passed over.
            if (s.start < s.end) return false;
          }
          return true;
        };
        int32_t best = LiteralIndex::kNone;
        size_t best_end = 0;
        // Walk reports ends shortest first, so each fitting end overwrites the one before and the
        // longest fitting literal wins. `limit` keeps a match from running into the next fixed
        // span.
        index_.Walk(text, i, limit, [&](size_t end, int32_t first, int32_t plain) {
          // A literal must end at the text end or before a non-word code point; with
          // `word_edges_only_`, ending on a non-word code point also counts.
          const bool right = end == n || !word(end) || (word_edges_only_ && !word(end - 1));
          auto fits = [&](int32_t id) {
            if (id == LiteralIndex::kNone) return false;
            if (!entries_[id].url_preserved) return left && right;
            // A URL-preserved literal also counts as whole when a URL starts right after it, but
            // it is rejected when it would cover any URL code point.
            return left_url && (right || url_starts_at(end)) && outside_urls(end);
          };
          // The first value is preferred. The first non-preserved value is tried when the first
          // value does not fit, e.g. when the first is URL-preserved and the span touches a URL.
          if (fits(first)) {
            best = first;
            best_end = end;
          } else if (fits(plain)) {
            best = plain;
            best_end = end;
          }
        });
        if (best != LiteralIndex::kNone) {
          out += entries_[best].replacement;
          i = best_end;
          continue;
        }
      }
    }
    // Copy up to the next offset where a literal may begin.
    size_t j = i + 1;
    // With no literals only the fixed spans matter, so the copy runs straight to the next one.
    if (index_.empty()) {
      j = limit;
    } else {
      // A URL's end is such an offset too.
      const size_t stop = has_preserved ? std::min(limit, first_url_end_from(j)) : limit;
      while (j < stop && word(j - 1) && !(word_edges_only_ && !word(j))) ++j;
    }
    out.append(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// --- MappingStore -----------------------------------------------------------

bool MappingStore::skip_format_duplicates() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return skip_format_duplicates_;
}

void MappingStore::set_skip_format_duplicates(bool skip) {
  std::lock_guard<std::mutex> lock(mutex_);
  skip_format_duplicates_ = skip;
}

// A type is added on first use at the end of `types_`, so Data lists types in the order they were
// first recorded.
MappingStore::TypeEntry& MappingStore::TypeLocked(const std::string& entity_type) {
  auto [it, added] = type_index_.emplace(entity_type, types_.size());
  if (added) types_.push_back(TypeEntry{entity_type, {}, {}, {}, {}});
  return types_[it->second];
}

// Keeps every view of a pair in step: `by_key` maps the key to the pair's index, `originals` holds
// the value, the forward replacer maps value to key (URL-preserved when the type is), and the
// reverse replacer maps key back to value.
void MappingStore::RecordLocked(TypeEntry& entry, std::u32string key, std::u32string value) {
  entry.by_key.emplace(key, entry.pairs.size());
  entry.originals.insert(value);
  forward_.Add(value, key, IsUrlPreserved(entry.entity_type));
  reverse_.Add(key, value, false);
  entry.pairs.push_back({std::move(key), std::move(value)});
}

// Replaces the whole store and rebuilds both replacers, the reverse one with `true`. A pair with
// an empty side, or whose exact key the type already holds, is dropped.
void MappingStore::Assign(const Mapping& mapping) {
  std::lock_guard<std::mutex> lock(mutex_);
  types_.clear();
  type_index_.clear();
  forward_ = Replacer();
  reverse_ = Replacer(true);
  for (const auto& tm : mapping) {
    TypeEntry& entry = TypeLocked(tm.entity_type);
    for (const auto& p : tm.pairs) {
      if (p.key.empty() || p.value.empty() || entry.by_key.count(p.key)) continue;
      RecordLocked(entry, p.key, p.value);
    }
  }
}

// A key is taken when restoring it would give a different original. The reverse lookup folds case,
// so "ann" and "Ann" count as one key.
bool MappingStore::TakenLocked(std::u32string_view key, std::u32string_view original) const {
  const std::u32string* holder = reverse_.Find(key);
  return holder != nullptr && *holder != original;
}

// Bracketed keys are renumbered through `count`, which the caller's later pairs continue from.
// Other keys take the type's next variant, counted per key in `last_variant`, so a retry never
// reuses a number.
std::u32string MappingStore::UniqueKeyLocked(TypeEntry& entry, const std::u32string& key,
                                             std::u32string_view original, int64_t& count) {
  std::u32string unique;
  if (IsBracketed(key)) {
    for (unique = FormatDuplicatedOperator(key, count); TakenLocked(unique, original);
         unique = FormatDuplicatedOperator(key, ++count)) {
    }
    return unique;
  }
  int64_t& last = entry.last_variant[key];
  do {
    unique = ReplacementVariant(entry.entity_type, key, ++last);
  } while (TakenLocked(unique, original));
  return unique;
}

// Merges `new_mapping`, whose pairs hold a replacement key and an original value, into the store.
// An original handled earlier in this call, or already held by its type, is skipped. For a drawn
// type, a key that would restore to another original is made unique. For any other type, a
// clashing key is renumbered (placeholders), falls back to the given key when that is free, or is
// left pointing at the earlier original.
void MappingStore::UpdateLocked(const Mapping& new_mapping, const DrawnTypes* drawn) {
  std::unordered_set<std::u32string> seen;
  for (const auto& tm : new_mapping) {
    TypeEntry& entry = TypeLocked(tm.entity_type);
    const bool drawn_type = drawn != nullptr && drawn->contains(tm.entity_type);
    // Numbering continues after the pairs the type holds: with 2 pairs held, the first new
    // "<PERSON>" becomes "<PERSON_3>".
    int64_t count = static_cast<int64_t>(entry.pairs.size()) + 1;
    for (const auto& [key, value] : tm.pairs) {
      if (key.empty() || value.empty()) continue;
      if (seen.count(value) || entry.originals.count(value)) continue;
      std::u32string new_key = skip_format_duplicates_ ? key : FormatDuplicatedOperator(key, count);
      // A key that numbering empties (such as "_7") is stored as given.
      if (new_key.empty()) new_key = key;
      if (drawn_type) {
        // A drawn value must restore to this original alone.
        if (TakenLocked(new_key, value)) {
          // Placeholders restart from the bare key, while other keys keep their numbered form as
          // the base of the variant.
          new_key = UniqueKeyLocked(entry, IsBracketed(key) ? key : new_key, value, count);
        }
      } else if (entry.by_key.count(new_key)) {
        // A placeholder is renumbered until it is free, advancing `count` for the pairs after it.
        if (!skip_format_duplicates_ && IsBracketed(key)) {
          while (entry.by_key.count(new_key)) new_key = FormatDuplicatedOperator(key, ++count);
        } else if (!entry.by_key.count(key)) {
          new_key = key;
        } else {
          // The key stands for an earlier original: this one is still
          // replaced (by the same text), and restoration gives the earlier.
          forward_.Add(value, new_key, IsUrlPreserved(entry.entity_type));
          entry.originals.insert(value);
          seen.insert(value);
          continue;
        }
      }
      RecordLocked(entry, std::move(new_key), value);
      seen.insert(value);
      // Only a stored pair advances `count` here.
      ++count;
    }
  }
}

// Lists, as (type index, pair index), the drawn pairs with unbracketed keys whose key would clash:
// either repeated within this mapping after folding, or restoring to another original held in the
// store. Originals are skipped as UpdateLocked would skip them, so only pairs it could store are
// checked.
std::vector<std::pair<size_t, size_t>> MappingStore::TakenDrawnKeysLocked(
    const Mapping& new_mapping, const DrawnTypes& drawn) const {
  std::vector<std::pair<size_t, size_t>> taken;
  std::unordered_set<std::u32string> seen, keys;
  for (size_t t = 0; t < new_mapping.size(); ++t) {
    const TypeMapping& tm = new_mapping[t];
    const auto it = type_index_.find(tm.entity_type);
    const TypeEntry* entry = it == type_index_.end() ? nullptr : &types_[it->second];
    const bool drawn_type = drawn.contains(tm.entity_type);
    for (size_t i = 0; i < tm.pairs.size(); ++i) {
      const auto& [key, value] = tm.pairs[i];
      if (key.empty() || value.empty()) continue;
      if (!seen.insert(value).second || (entry != nullptr && entry->originals.count(value))) {
        continue;
      }
      // Placeholders are numbered instead.
      if (!drawn_type || IsBracketed(key)) continue;
      // Only unbracketed keys reach this line, so the count is unused and numbering just strips a
      // trailing run of '_' and digits.
      std::u32string stored = skip_format_duplicates_ ? key : FormatDuplicatedOperator(key, 0);
      if (stored.empty()) stored = key;
      // Keys are compared folded, so "Ann" and "ann" drawn for two originals clash.
      if (!keys.insert(Folded(stored)).second || TakenLocked(stored, value))
        taken.push_back({t, i});
    }
  }
  return taken;
}

// Returns true when the original of every non-empty finding is already held, exactly as written,
// by its type; a type the store lacks returns false at once. With no usable findings it returns
// true, and no mapping is made. `parts` must lie within `text`, which Anonymize checks first.
bool MappingStore::HoldsOriginalsLocked(std::u32string_view text,
                                        const std::vector<FindingSpan>& parts,
                                        const std::vector<ReplacementItem>& items) const {
  // A text's findings come in a few types, mixed: the entries found so far
  // are compared before the index is hashed.
  std::vector<const TypeEntry*> seen;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::u32string_view original = text.substr(parts[i].start, parts[i].end - parts[i].start);
    if (original.empty() || items[i].text.empty()) continue;
    const std::string& type = items[i].entity_type;
    const auto known = std::find_if(seen.begin(), seen.end(),
                                    [&](const TypeEntry* e) { return e->entity_type == type; });
    const TypeEntry* entry = nullptr;
    if (known != seen.end()) {
      entry = *known;
    } else {
      const auto it = type_index_.find(type);
      if (it == type_index_.end()) return false;
      entry = &types_[it->second];
      seen.push_back(entry);
    }
    if (!entry->originals.contains(original)) return false;
  }
  return true;
}

void MappingStore::Update(const Mapping& new_mapping) {
  std::lock_guard<std::mutex> lock(mutex_);
  UpdateLocked(new_mapping);
}

// Takes the findings in start order (stable on ties) and trims each one to the part after the
// furthest end seen so far. A URL-preserved finding that touches a URL keeps its whole span but is
// not replaced. Unless every original is already held, it builds a mapping, redraws clashing keys
// of drawn types and merges the result. Finally each replaced part gets its recorded text, or its
// item's text, and the forward replacer rebuilds the text.
std::u32string MappingStore::Anonymize(std::u32string_view text,
                                       const std::vector<Finding>& findings,
                                       const std::vector<ReplacementItem>& items,
                                       bool skip_format_duplicates,
                                       const analysis::Subject* subject,
                                       const OperatorTable* operators) {
  if (findings.size() != items.size()) throw std::invalid_argument(kItemCountMismatch);
  const int64_t n = static_cast<int64_t>(text.size());
  // Found at most once, for the findings and the rebuild alike.
  std::vector<text::Span> found;
  const std::vector<text::Span>* url_spans = nullptr;
  // URL spans come from `subject` when one is given; otherwise they are found once, on first use.
  auto urls = [&]() -> const std::vector<text::Span>& {
    if (url_spans == nullptr) {
      if (subject != nullptr) {
        url_spans = &subject->UrlSpans();
      } else {
        found = UrlSpansOf(text);
        url_spans = &found;
      }
    }
    return *url_spans;
  };
  for (const auto& f : findings) {
    if (f.start < 0 || f.end < f.start || f.end > n) throw std::invalid_argument(kFindingOutOfText);
  }
  // The part of each finding that it replaces; a part left whole but not
  // replaced (kept in a URL) still records its original.
  std::vector<size_t> order(findings.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return findings[a].start < findings[b].start; });
  std::vector<FindingSpan> parts(findings.size());
  std::vector<bool> replaced(findings.size(), false);
  int64_t cursor = 0;
  for (size_t i : order) {
    const Finding& f = findings[i];
    // Skipping the cursor update lets later findings overlap a finding kept in a URL.
    if (IsUrlPreserved(f.entity_type) && regex::OverlapsAny(urls(), f.start, f.end)) {
      parts[i] = {f.start, f.end};
      continue;
    }
    // E.g. findings [0,5), [1,4) and [3,8): the second becomes the empty [5,5) and is not
    // replaced, and the third becomes [5,8).
    const int64_t start = std::max(cursor, f.start);
    parts[i] = {start, std::max(start, f.end)};
    replaced[i] = start < f.end;
    cursor = std::max(cursor, f.end);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Originals the store holds already would each be skipped by the update:
  // a text whose every original is held (one seen before) makes no mapping.
  if (!HoldsOriginalsLocked(text, parts, items)) {
    // The lock is dropped while the mapping is built and drawn, then taken again for each check
    // and for the merge.
    lock.unlock();
    Mapping new_mapping = CreateAnonymizerMapping(text, parts, items, true, skip_format_duplicates);
    DrawnTypes drawn;
    // Only types whose operator is a set custom one count as drawn; without an operator table
    // nothing is redrawn.
    if (operators != nullptr) {
      for (const auto& tm : new_mapping) {
        const Operator* op = FindOperator(*operators, tm.entity_type);
        if (op != nullptr && op->kind == OperatorKind::kCustom && op->custom) {
          drawn.insert(tm.entity_type);
        }
      }
    }
    // Draws run without the lock (a generator may wait for the interpreter);
    // the update checks every key again under it.
    for (int round = 0; !drawn.empty() && round < kMaxRedraws; ++round) {
      lock.lock();
      const std::vector<std::pair<size_t, size_t>> taken = TakenDrawnKeysLocked(new_mapping, drawn);
      lock.unlock();
      // Stops once no key clashes; clashes left after kMaxRedraws rounds are made unique by
      // UpdateLocked.
      if (taken.empty()) break;
      for (const auto& [t, i] : taken) {
        TypeMapping& tm = new_mapping[t];
        MappingPair& pair = tm.pairs[i];
        std::u32string again =
            FindOperator(*operators, tm.entity_type)->Apply(pair.value, tm.entity_type);
        if (!again.empty()) pair.key = std::move(again);
      }
    }
    lock.lock();
    UpdateLocked(new_mapping, drawn.empty() ? nullptr : &drawn);
  }
  std::vector<Replacer::Fixed> fixed;
  for (size_t i : order) {
    if (!replaced[i]) continue;
    const FindingSpan& p = parts[i];
    // The folded lookup gives a part held in the store its recorded replacement, so one original
    // gets one text across calls. A part that was never recorded, such as one with an empty item
    // text, falls back to the item's text.
    const std::u32string* recorded = forward_.Find(text.substr(p.start, p.end - p.start));
    fixed.push_back({p.start, p.end, recorded ? *recorded : items[i].text});
  }
  // The fixed parts are in start order, as Apply requires. Text between them is still searched for
  // held originals, which are replaced too.
  return forward_.Apply(text, fixed, forward_.has_url_preserved() ? &urls() : nullptr);
}

std::u32string MappingStore::Deanonymize(std::u32string_view text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only held replacement texts are restored, with no fixed spans.
  return reverse_.Apply(text, {});
}

Mapping MappingStore::Data() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Mapping out;
  out.reserve(types_.size());
  // Pairs are copied in insertion order, each with its replacement as key and its original as
  // value.
  for (const auto& t : types_) out.push_back(TypeMapping{t.entity_type, t.pairs});
  return out;
}

bool MappingStore::Empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return types_.empty();
}

// Keeps only the offsets, in the findings' order.
std::vector<FindingSpan> SpansOf(const std::vector<MappingStore::Finding>& findings) {
  std::vector<FindingSpan> spans;
  spans.reserve(findings.size());
  for (const MappingStore::Finding& f : findings) spans.push_back({f.start, f.end});
  return spans;
}

}  // namespace zp::anonymization
