// A value per set of regex flags, made on first use and then read without a
// lock, so analyses on several threads never contend for it: a list that only
// grows, each new entry published atomically at its head.
#ifndef ZP_CORE_ANALYSIS_BY_FLAGS_H_
#define ZP_CORE_ANALYSIS_BY_FLAGS_H_

#include <atomic>
#include <cstdint>
#include <utility>

namespace zp::analysis {

template <typename T>
class ByFlags {
 public:
  ByFlags() = default;
  ~ByFlags() { Clear(); }
  ByFlags(const ByFlags&) = delete;
  ByFlags& operator=(const ByFlags&) = delete;

  // Returns the value for `flags`, made by `make()` the first time; what
  // `make` throws passes through and nothing is kept. When threads make one at
  // once, the first published wins and every caller gets it. The value lives
  // until Clear.
  template <typename Make>
  const T& Get(uint32_t flags, Make&& make) const {
    const Entry* head = head_.load(std::memory_order_acquire);
    if (const Entry* found = Find(head, nullptr, flags)) return found->value;
    auto* entry = new Entry{flags, std::forward<Make>(make)(), head};
    while (!head_.compare_exchange_weak(entry->next, entry, std::memory_order_release,
                                        std::memory_order_acquire)) {
      // Only entries published since `head` was read need a look.
      if (const Entry* found = Find(entry->next, head, flags)) {
        delete entry;
        return found->value;
      }
      head = entry->next;
    }
    return entry->value;
  }

  // Forgets every value. Must not run while another thread calls Get.
  void Clear() {
    const Entry* entry = head_.exchange(nullptr, std::memory_order_acquire);
    while (entry) delete std::exchange(entry, entry->next);
  }

 private:
  struct Entry {
    uint32_t flags;
    T value;
    const Entry* next;
  };

  // Returns the entry for `flags` from `from` up to, not including, `until`.
  static const Entry* Find(const Entry* from, const Entry* until, uint32_t flags) {
    for (const Entry* e = from; e != until; e = e->next) {
      if (e->flags == flags) return e;
    }
    return nullptr;
  }

  mutable std::atomic<const Entry*> head_{nullptr};
};

}  // namespace zp::analysis

#endif  // ZP_CORE_ANALYSIS_BY_FLAGS_H_
