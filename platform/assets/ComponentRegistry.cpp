#include "platform/assets/ComponentRegistry.h"

namespace platform {

std::map<std::string, ComponentRegistry::Entry, std::less<>>& ComponentRegistry::Table() {
  static std::map<std::string, Entry, std::less<>> table;
  return table;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
  auto& t = Table();
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [name, e] : Table()) out.push_back(name);
  return out;
}

}  // namespace platform
