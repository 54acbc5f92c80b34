#pragma once
// A map that the XML serializer can write and read: one <item> per entry
// holding <key> and <value>, each with the typed element of its type
// (<string>..</string>, <int>..</int>, an enum's or record's own name).
// Entries keep insertion order: the save records are walked in that order
// and "first match" lookups depend on it.
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "platform/serial/Xml.h"
#include "toolkit/DevLog.h"

namespace qv {

template <class TKey, class TValue>
class SerializableDictionary {
 public:
  static constexpr std::string_view kXmlName = "dictionary";
  using key_type = TKey;
  using mapped_type = TValue;
  using value_type = std::pair<TKey, TValue>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  SerializableDictionary() = default;
  SerializableDictionary(const SerializableDictionary&) = default;
  SerializableDictionary(SerializableDictionary&&) noexcept = default;
  SerializableDictionary& operator=(const SerializableDictionary&) = default;
  SerializableDictionary& operator=(SerializableDictionary&&) noexcept = default;
  virtual ~SerializableDictionary() = default;

  // False (and nothing changes) when the key is already present.
  bool Add(const TKey& key, TValue value) {
    if (index_.contains(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
  }
  // Inserts a default value at the end when the key is new.
  TValue& operator[](const TKey& key) {
    if (TValue* found = Find(key)) return *found;
    Add(key, TValue{});
    return entries_.back().second;
  }
  TValue* Find(const TKey& key) {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const TValue* Find(const TKey& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool ContainsKey(const TKey& key) const { return index_.contains(key); }
  bool TryGetValue(const TKey& key, TValue& out) const {
    const TValue* found = Find(key);
    if (found) out = *found;
    return found != nullptr;
  }
  bool Remove(const TKey& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : index_) {
      if (i > at) --i;
    }
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  std::size_t Count() const { return entries_.size(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<TKey> Keys() const {
    std::vector<TKey> keys;
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Same entries in the same order.
  friend bool operator==(const SerializableDictionary& a, const SerializableDictionary& b) {
    return a.entries_ == b.entries_;
  }

  // The entries (and what WriteMoreXML adds) into the dictionary's element.
  // A failure is logged with the "[SDIC]" tag and raised again, so a save
  // never goes out with entries silently missing.
  void WriteXml(pugi::xml_node& element) const {
    try {
      for (const auto& [key, value] : entries_) {
        pugi::xml_node item = element.append_child("item");
        pugi::xml_node keyNode = item.append_child("key");
        platform::serial::AppendXml(keyNode, key);
        pugi::xml_node valueNode = item.append_child("value");
        platform::serial::AppendXml(valueNode, value);
      }
      WriteMoreXML(element);
    } catch (const std::exception& e) {
      DevLog::LogError(nullptr, std::string("[SDIC] Write Exception ") + e.what());
      throw;
    }
  }

  // Adds the entries of the element's leading <item> children (the map is not
  // cleared first), then hands the first other child to ReadMoreXML. An item
  // that does not read (a key or value that does not parse, a key already
  // present) is logged with the "[SDIC]" tag and set aside in the context
  // with its text; every other item still reads.
  bool ReadXml(const pugi::xml_node& element, platform::serial::ReadContext& ctx) {
    pugi::xml_node child = element.first_child();
    std::size_t index = 0;
    for (; child && child.type() == pugi::node_element && std::string_view(child.name()) == "item";
         child = child.next_sibling(), ++index) {
      const bool read = platform::serial::detail::ReadXmlMapItem<TKey, TValue>(
          child, index, ctx, [this](TKey&& key, TValue&& value) { return Add(key, std::move(value)); });
      if (!read) {
        const platform::serial::SetAsideEntry& aside = ctx.SetAsides().back();
        DevLog::LogError(nullptr, "[SDIC] Read Exception item " + std::to_string(index) + ": " +
                                      aside.field + ": " + aside.error + "; the item is set aside");
      }
    }
    while (child && child.type() != pugi::node_element) child = child.next_sibling();
    ReadMoreXML(child, ctx);
    return true;
  }

 protected:
  // Hooks for subclasses that store more after the items; call the base first.
  virtual void WriteMoreXML(pugi::xml_node& /*element*/) const {}
  // `next` is the first element after the items (may be empty).
  virtual void ReadMoreXML(const pugi::xml_node& /*next*/, platform::serial::ReadContext& /*ctx*/) {
  }

 private:
  std::vector<value_type> entries_;
  std::map<TKey, std::size_t> index_;
};

template <class K, class V>
void ToXml(const SerializableDictionary<K, V>& dictionary, pugi::xml_node& element) {
  dictionary.WriteXml(element);
}
template <class K, class V>
bool FromXml(const pugi::xml_node& element, SerializableDictionary<K, V>& dictionary,
             platform::serial::ReadContext& ctx) {
  return dictionary.ReadXml(element, ctx);
}

}  // namespace qv
