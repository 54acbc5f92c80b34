#pragma once
// Component types by name, so templates authored as JSON can create them and
// set their described fields. A type registers itself with
//   GATERUN_REGISTER_COMPONENT(Rigidbody)
// at namespace scope in its header.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/RefJson.h"
#include "platform/scene/Component.h"
#include "platform/serial/Json.h"

namespace platform {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using Reader = std::function<bool(const serial::Json&, Component&, serial::ReadContext&)>;

  struct Entry {
    Factory create;
    Reader read;  // sets the authored fields; null for types without a description
  };

  template <class T>
  static bool Add(std::string_view name) {
    Entry e;
    e.create = [] { return std::make_unique<T>(); };
    if constexpr (serial::Described<T>) {
      e.read = [](const serial::Json& j, Component& c, serial::ReadContext& ctx) {
        return serial::ReadJson(j, static_cast<T&>(c), ctx);
      };
    }
    Table()[std::string(name)] = std::move(e);
    return true;
  }

  static const Entry* Find(std::string_view name);
  static std::vector<std::string> Names();

 private:
  static std::map<std::string, Entry, std::less<>>& Table();
};

}  // namespace platform

#define GATERUN_REGISTER_COMPONENT(Type) \
  inline const bool gaterunRegistered_##Type = ::platform::ComponentRegistry::Add<Type>(#Type);
