#include "nlp/interner.h"

#include <functional>

namespace zp::nlp {

uint64_t Interner::Hash(std::u32string_view s) { return std::hash<std::u32string_view>{}(s); }

size_t Interner::Slot(std::u32string_view s, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const uint32_t tag = static_cast<uint32_t>(hash >> 32);
  size_t i = tag & mask;
  while (slots_[i].id != kEmpty && (slots_[i].tag != tag || View(slots_[i].id) != s)) {
    i = (i + 1) & mask;
  }
  return i;
}

void Interner::Grow() {
  std::vector<Entry> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Entry{});
  const size_t mask = slots_.size() - 1;
  for (const Entry& e : old) {
    if (e.id == kEmpty) continue;
    // The tag places the entry; the ids are distinct, so the first free
    // slot from there is its own.
    size_t i = e.tag & mask;
    while (slots_[i].id != kEmpty) i = (i + 1) & mask;
    slots_[i] = e;
  }
}

uint32_t Interner::Intern(std::u32string_view s) {
  const bool ascii = s.size() == 1 && s[0] < 128;
  const char32_t first = ascii ? s[0] : 0;  // `s` may view storage that moves
  if (ascii && ascii_[first] != kEmpty) return ascii_[first];
  // At most half full, so probes stay short.
  if ((size() + 1) * 2 > slots_.size()) Grow();
  const uint64_t hash = Hash(s);
  const size_t slot = Slot(s, hash);
  if (slots_[slot].id != kEmpty) return slots_[slot].id;
  const uint32_t id = static_cast<uint32_t>(size());
  if (s.data() >= chars_.data() && s.data() < chars_.data() + chars_.size()) {
    chars_.append(std::u32string(s));  // a view of our own storage may move
  } else {
    chars_.append(s);
  }
  starts_.push_back(chars_.size());
  slots_[slot] = {id, static_cast<uint32_t>(hash >> 32)};
  if (ascii) ascii_[first] = id;
  return id;
}

std::optional<uint32_t> Interner::Find(std::u32string_view s) const {
  if (s.size() == 1 && s[0] < 128 && ascii_[s[0]] != kEmpty) return ascii_[s[0]];
  if (slots_.empty()) return std::nullopt;
  const size_t slot = Slot(s, Hash(s));
  if (slots_[slot].id == kEmpty) return std::nullopt;
  return slots_[slot].id;
}

}  // namespace zp::nlp
