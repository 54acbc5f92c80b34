#pragma once
// Authored lists of named integer ids (sounds, particles, haptics, shakes):
// authors pick by name, the game stores and compares the id.
#include <climits>
#include <string>
#include <vector>

namespace qv {

class EnumEntry {
 public:
  bool inUse = true;
  std::string name;
  int ID = INT_MIN;  // no id assigned yet

  EnumEntry() = default;
  explicit EnumEntry(std::string aName, int aId = INT_MIN, bool aInUse = true)
      : inUse(aInUse), name(std::move(aName)), ID(aId) {}

  template <class V>
  void Fields(V& v) {
    v("inUse", inUse);
    v("name", name);
    v("ID", ID);
  }
};

class AutoEnum {
 public:
  std::vector<EnumEntry> entries;

  EnumEntry& operator[](int index) { return entries.at(static_cast<std::size_t>(index)); }
  const EnumEntry& operator[](int index) const {
    return entries.at(static_cast<std::size_t>(index));
  }
  int Count() const { return static_cast<int>(entries.size()); }
  auto begin() { return entries.begin(); }
  auto end() { return entries.end(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }

  void Add(EnumEntry enumEntry) { entries.push_back(std::move(enumEntry)); }

  // Drops entries whose name is not in rebuild, then gives every name the id
  // of its position, appending the names that had no entry. Kept entries keep
  // their inUse flag.
  void RebuildFrom(const std::vector<std::string>& rebuild);

  template <class V>
  void Fields(V& v) {
    v("entries", entries);
  }
};

// A physics layer (0 to 31) that authors pick by name.
class LayerSelector {
 public:
  int layer = 0;

  template <class V>
  void Fields(V& v) {
    v("layer", layer);
  }
};

}  // namespace qv
