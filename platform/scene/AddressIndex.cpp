#include "platform/scene/AddressIndex.h"

namespace platform {

std::size_t AddressIndex::Home(const void* key) const {
  // Fibonacci hashing: the top bits of the product mix every bit of the address.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
}

std::uint32_t* AddressIndex::Find(const void* key) {
  if (!key || count_ == 0) return nullptr;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = Home(key);; i = (i + 1) & mask) {
    Entry& e = table_[i];
    if (e.key == key) return &e.value;
    if (!e.key) return nullptr;
  }
}

void AddressIndex::Set(const void* key, std::uint32_t value) {
  if (!key) return;
  if ((count_ + 1) * 2 > table_.size()) Grow();
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = Home(key);; i = (i + 1) & mask) {
    Entry& e = table_[i];
    if (e.key == key) {
      e.value = value;
      return;
    }
    if (!e.key) {
      e = {key, value};
      ++count_;
      return;
    }
  }
}

bool AddressIndex::Erase(const void* key) {
  if (!key || count_ == 0) return false;
  const std::size_t mask = table_.size() - 1;
  std::size_t hole = Home(key);
  while (table_[hole].key != key) {
    if (!table_[hole].key) return false;
    hole = (hole + 1) & mask;
  }
  // Pull back each later entry of the run that may sit in the hole, so every
  // key stays reachable from its home without a tombstone.
  for (std::size_t j = (hole + 1) & mask; table_[j].key; j = (j + 1) & mask) {
    const std::size_t home = Home(table_[j].key);
    const bool between = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (between) continue;
    table_[hole] = table_[j];
    hole = j;
  }
  table_[hole] = Entry{};
  --count_;
  return true;
}

void AddressIndex::Clear() {
  if (count_ == 0) return;
  for (Entry& e : table_) e = Entry{};
  count_ = 0;
}

void AddressIndex::Grow() {
  std::vector<Entry> old;
  old.swap(table_);
  const std::size_t length = old.empty() ? 16 : old.size() * 2;
  table_.assign(length, Entry{});
  shift_ = 64;
  for (std::size_t n = length; n > 1; n >>= 1) --shift_;
  count_ = 0;
  for (const Entry& e : old)
    if (e.key) Set(e.key, e.value);
}

}  // namespace platform
