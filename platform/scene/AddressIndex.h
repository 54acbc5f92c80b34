#pragma once
// Address to a small number, in one open table (linear probing). Sets that
// take members in and out every frame (a bullet's renderers switching on and
// off, a pool's copies in use) keep their index here: once the table has grown
// to the working size, adding and removing allocate nothing, where a hash
// map's node would come from the heap each time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class AddressIndex {
 public:
  // The number kept for `key`; null when it has none.
  std::uint32_t* Find(const void* key);
  const std::uint32_t* Find(const void* key) const { return const_cast<AddressIndex*>(this)->Find(key); }
  // Adds `key` or replaces its number. A null key is not kept.
  void Set(const void* key, std::uint32_t value);
  // False when `key` was not there.
  bool Erase(const void* key);
  // Empties the table and keeps its room.
  void Clear();
  std::size_t size() const { return count_; }

 private:
  struct Entry {
    const void* key = nullptr;
    std::uint32_t value = 0;
  };
  std::size_t Home(const void* key) const;
  void Grow();

  std::vector<Entry> table_;  // a power of two long, never over half full
  std::size_t count_ = 0;
  unsigned shift_ = 64;  // 64 minus the table's log2 length
};

}  // namespace platform
