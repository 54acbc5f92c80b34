/*
 * Stores event parameters in a vector of pairs, so insertion order survives, and turns them into
 * text for destinations that take strings. Add relies on Find to keep keys unique, and
 * ToParameters runs each value through Text.
 */
#include "services/analytics/Dic.h"

#include <algorithm>

#include "platform/text/Format.h"
#include "toolkit/DevLog.h"

namespace qv {

bool Dic::Add(const std::string& key, DicValue value) {
  if (ContainsKey(key)) {
    DevLog::LogError(nullptr, "[Analytics] The parameter \"{0}\" was added twice; the first value stays",
                     key);
    return false;
  }
  entries_.emplace_back(key, std::move(value));
  return true;
}

bool Dic::ContainsKey(const std::string& key) const { return Find(key) != nullptr; }

// A linear scan, which suits the few entries of one event. The pointer leads into entries_, so a
// later Add that reallocates the vector invalidates it.
const DicValue* Dic::Find(const std::string& key) const {
  const auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  return it == entries_.end() ? nullptr : &it->second;
}

std::string Dic::Text(const DicValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return platform::Format("{0}", f); }
    std::string operator()(double d) const { return platform::Format("{0}", d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::vector<std::string>& list) const {
      std::string text;
      // The comma goes in front of an item once some text exists, so {"a", "b"} gives "a,b" with
      // no trailing comma.
      for (const std::string& s : list) text += (text.empty() ? "" : ",") + s;
      return text;
    }
  };
  return std::visit(Visitor{}, value);
}

std::vector<std::pair<std::string, std::string>> Dic::ToParameters() const {
  std::vector<std::pair<std::string, std::string>> parameters;
  parameters.reserve(entries_.size());
  for (const Entry& e : entries_) parameters.emplace_back(e.first, Text(e.second));
  return parameters;
}

}  // namespace qv
