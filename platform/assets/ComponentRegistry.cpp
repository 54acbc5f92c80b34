#include "platform/assets/ComponentRegistry.h"

namespace platform {

ComponentRegistry& ComponentRegistry::Templates() {
  static ComponentRegistry registry;
  return registry;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
  auto it = table_.find(name);
  return it == table_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  out.reserve(table_.size());
  for (const auto& [name, e] : table_) out.push_back(name);
  return out;
}

}  // namespace platform
