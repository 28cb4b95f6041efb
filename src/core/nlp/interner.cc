#include "nlp/interner.h"

#include <functional>

namespace zp::nlp {

size_t Interner::Slot(std::u32string_view s) const {
  const size_t mask = slots_.size() - 1;
  size_t i = std::hash<std::u32string_view>{}(s) & mask;
  while (slots_[i] != kEmpty && View(slots_[i]) != s) i = (i + 1) & mask;
  return i;
}

void Interner::Grow() {
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, kEmpty);
  for (uint32_t id : old) {
    if (id != kEmpty) slots_[Slot(View(id))] = id;
  }
}

uint32_t Interner::Intern(std::u32string_view s) {
  // At most half full, so probes stay short.
  if ((size() + 1) * 2 > slots_.size()) Grow();
  const size_t slot = Slot(s);
  if (slots_[slot] != kEmpty) return slots_[slot];
  const uint32_t id = static_cast<uint32_t>(size());
  if (s.data() >= chars_.data() && s.data() < chars_.data() + chars_.size()) {
    chars_.append(std::u32string(s));  // a view of our own storage may move
  } else {
    chars_.append(s);
  }
  starts_.push_back(chars_.size());
  slots_[slot] = id;
  return id;
}

std::optional<uint32_t> Interner::Find(std::u32string_view s) const {
  if (slots_.empty()) return std::nullopt;
  const size_t slot = Slot(s);
  if (slots_[slot] == kEmpty) return std::nullopt;
  return slots_[slot];
}

}  // namespace zp::nlp
