#pragma once
// dynamic_cast to a component type, remembered per dynamic type. A cast that
// misses walks the whole class tree comparing type names, and the layout and
// pointer passes ask the same questions of the same classes every frame. The
// answer depends only on the object's dynamic type, so each type's answer (the
// offset to the T inside it, or none) is kept in a table per T and source
// type. The table is open-addressed and grows, so a target asked about by
// dozens of classes keeps every answer instead of evicting them in turn.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace platform {

namespace detail {
inline constexpr std::ptrdiff_t kCastMiss = PTRDIFF_MIN;  // no T inside this class
struct CastSlot {
  const std::type_info* type;  // null: empty
  std::ptrdiff_t offset;       // from the pointer cast to its T, or kCastMiss
};
// Zero-filled like any thread-local: no slots until the first answer.
struct CastTable {
  CastSlot* slots;
  std::size_t mask;   // slot count - 1
  unsigned shift;     // 64 - log2(slot count)
  std::size_t used;
};
inline std::size_t CastHome(const CastTable& table, const std::type_info* type) {
  return (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> table.shift;
}
// Keeps one class's answer; grows the table past half full. Does nothing once
// this thread's tables are freed (casts made during thread exit still work).
void RememberCast(CastTable& table, const std::type_info* type, std::ptrdiff_t offset);

template <class T, class From>
struct CastMemo {
  // Per thread: the scene is the main thread's, but nothing forbids a cast elsewhere.
  static thread_local CastTable table;
};
template <class T, class From>
thread_local CastTable CastMemo<T, From>::table;
}  // namespace detail

// Same answer as dynamic_cast<T*>(from); from must not be null, and its class
// must hold one From only (as every component holds one Component).
template <class T, class From>
T* ComponentCast(From* from) {
  const std::type_info* type = &typeid(*from);
  detail::CastTable& table = detail::CastMemo<std::remove_cv_t<T>, std::remove_cv_t<From>>::table;
  if (table.slots) {
    for (std::size_t i = detail::CastHome(table, type);; i = (i + 1) & table.mask) {
      const detail::CastSlot& slot = table.slots[i];
      if (slot.type == type) {
        if (slot.offset == detail::kCastMiss) return nullptr;
        return reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(from)) +
                                    slot.offset);
      }
      if (!slot.type) break;  // never at more than half full, so the probe ends
    }
  }
  T* cast = dynamic_cast<T*>(from);
  detail::RememberCast(table, type,
                       cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(from)
                            : detail::kCastMiss);
  return cast;
}

}  // namespace platform
