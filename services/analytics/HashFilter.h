#pragma once
// The attribution destination's duplicate filter: 64-bit hashes of the
// events it has passed on, kept in the save-game store so each distinct
// event reaches it once per install. The stored set is bounded: past
// kMaxHashes the oldest hashes are dropped, so the record cannot grow
// without end (an event that old may then pass a second time).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qv {

class ISaveController;

struct HashHelper {
  int length = 0;
  std::uint64_t hash = 0;

  HashHelper() = default;
  // A null or empty text leaves both 0.
  explicit HashHelper(std::string_view text);

  bool Equals(const HashHelper& other) const { return length == other.length && hash == other.hash; }
  std::string ToString() const;

  // Over the text's UTF-16 code units: h = (h + c) * 3074457345618258799,
  // from 3074457345618258791, modulo 2^64.
  static std::uint64_t GetHashValue(std::string_view utf8);
};

// The stored form: the hashes, oldest first.
struct HashFilterSave {
  static constexpr std::string_view kXmlName = "HashFilterSave";
  std::vector<std::uint64_t> set;
  template <class V>
  void Fields(V& v) {
    v("set", set);
  }
};

class HashFilter {
 public:
  static constexpr std::size_t kMaxHashes = 10000;

  // Loads the set saved under saveKey, or starts an empty one.
  HashFilter(ISaveController* saveGame, std::string saveKey, std::size_t maxHashes = kMaxHashes);

  bool Contains(std::uint64_t hash) const { return set_.count(hash) > 0; }
  // Adds the hash (dropping the oldest past the bound) and writes the set.
  void Add(std::uint64_t hash);
  std::size_t Count() const { return order_.size(); }

 private:
  void Write();
  ISaveController* saveGame_;
  std::string saveKey_;
  std::size_t maxHashes_;
  std::deque<std::uint64_t> order_;
  std::unordered_set<std::uint64_t> set_;
};

}  // namespace qv
