#pragma once
// The parameter map of one analytics event: text keys, values of a few
// kinds, enumerated in the order they were added (the destinations rely on it).
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qv {

using DicValue = std::variant<std::monostate, bool, int, std::int64_t, float, double, std::string,
                              std::vector<std::string>>;

class Dic {
 public:
  using Entry = std::pair<std::string, DicValue>;

  Dic() = default;
  Dic(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Add(e.first, e.second);
  }

  // A key that is already present is a mistake of the caller: logged, and
  // the first value stays.
  bool Add(const std::string& key, DicValue value);
  bool ContainsKey(const std::string& key) const;
  const DicValue* Find(const std::string& key) const;
  std::size_t Count() const { return entries_.size(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // The value's text form (an absent value gives the empty text).
  static std::string Text(const DicValue& value);
  // One (name, text) parameter per entry, in order.
  std::vector<std::pair<std::string, std::string>> ToParameters() const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace qv
