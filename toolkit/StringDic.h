#pragma once
// Text-to-text parameters, as the attribution service takes them. Entries stay
// in the order they were added (a copy keeps its source's order), so the
// parameters go out in the order the caller built them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/Format.h"

namespace qv {

class StringDic {
 public:
  using value_type = std::pair<std::string, std::string>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  StringDic() = default;
  // Copies a text-to-value dictionary in its own order, storing each value's
  // text form (null as empty).
  template <class Map>
  requires platform::FormatArgument<typename Map::mapped_type>
  explicit StringDic(const Map& dic) {
    for (const auto& [key, value] : dic)
      insert_or_assign(std::string(key), platform::FormatValue(platform::FormatArg(value), ""));
  }

  // A new key goes last; an existing one keeps its place.
  void insert_or_assign(const std::string& key, std::string value) {
    if (auto it = find(key); it != end())
      it->second = std::move(value);
    else
      entries_.emplace_back(key, std::move(value));
  }
  std::string& operator[](const std::string& key) {
    if (auto it = find(key); it != end()) return it->second;
    return entries_.emplace_back(key, std::string()).second;
  }
  // Throws std::out_of_range for a missing key.
  const std::string& at(std::string_view key) const {
    if (auto it = find(key); it != end()) return it->second;
    throw std::out_of_range("StringDic: no key " + std::string(key));
  }
  bool contains(std::string_view key) const { return find(key) != end(); }
  bool erase(std::string_view key) {
    auto it = find(key);
    if (it == end()) return false;
    entries_.erase(it);
    return true;
  }

  iterator find(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) return it;
    return entries_.end();
  }
  const_iterator find(std::string_view key) const {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) return it;
    return entries_.end();
  }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

 private:
  std::vector<value_type> entries_;
};

}  // namespace qv
