#pragma once
// dynamic_cast to a component type, remembered per dynamic type. A cast that
// misses walks the whole class tree comparing type names, and the layout and
// pointer passes ask the same questions of the same classes every frame. The
// answer depends only on the object's dynamic type, so each type's answer (the
// offset to the T inside it, or none) is kept in a small table per T.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace platform {

namespace detail {
struct CastSlot {
  const std::type_info* type;  // zero-filled like any thread-local
  std::ptrdiff_t offset;
  bool hit;
};
inline constexpr std::size_t kCastSlots = 16;  // a power of two
template <class T>
struct CastMemo {
  // Per thread: the scene is the main thread's, but nothing forbids a cast elsewhere.
  static thread_local CastSlot slots[kCastSlots];
};
template <class T>
thread_local CastSlot CastMemo<T>::slots[kCastSlots];
}  // namespace detail

// Same answer as dynamic_cast<T*>(from); from must not be null.
template <class T, class From>
T* ComponentCast(From* from) {
  const std::type_info* type = &typeid(*from);
  auto key = reinterpret_cast<std::uintptr_t>(type);
  detail::CastSlot& slot =
      detail::CastMemo<std::remove_cv_t<T>>::slots[(key * 0x9E3779B97F4A7C15ull) >> 60 & (detail::kCastSlots - 1)];
  if (slot.type != type) {
    T* cast = dynamic_cast<T*>(from);
    slot.type = type;
    slot.hit = cast != nullptr;
    slot.offset = cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(from)
                       : 0;
    return cast;
  }
  if (!slot.hit) return nullptr;
  return reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(from)) +
                              slot.offset);
}

}  // namespace platform
