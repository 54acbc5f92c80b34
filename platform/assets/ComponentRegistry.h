#pragma once
// Component types by name, so templates authored as JSON can create them and
// set their described fields. Each layer lists its types in one registration
// file (platform/Registration.cpp, toolkit/Registration.cpp, ...), and the
// game and the content tools call those functions at start-up, so both know
// exactly the same types.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/assets/RefJson.h"
#include "platform/scene/Component.h"
#include "platform/serial/Json.h"

namespace platform {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using Reader = std::function<bool(const serial::Json&, Component&, serial::ReadContext&)>;
  using Writer = std::function<serial::Json(const Component&)>;

  struct Entry {
    std::string name;
    Factory create;
    Reader read;   // sets the authored fields; null for types without a description
    Writer write;  // the authored fields as they would be read; null likewise
  };

  template <class T>
  void Add(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T> && !std::is_abstract_v<T>,
                  "only concrete components can be authored");
    Entry e;
    e.name = std::string(name);
    e.create = [] { return std::make_unique<T>(); };
    std::string typeName = e.name;
    if constexpr (serial::Described<T>) {
      e.read = [typeName](const serial::Json& j, Component& c, serial::ReadContext& ctx) {
        // A field the type does not have is a mistake in the template, not a
        // setting to skip: refuse it by key, then read the rest.
        if (!j.is_object()) return serial::ReadJson(j, static_cast<T&>(c), ctx);
        std::vector<std::string_view> names;
        auto collect = [&names](const char* name, auto&) { names.emplace_back(name); };
        serial::ForEachField(static_cast<T&>(c), collect);
        // The fields are copied only when there is a key to drop.
        std::optional<serial::Json> trimmed;
        bool ok = true;
        for (const auto& [key, value] : j.items()) {
          if (std::find(names.begin(), names.end(), key) != names.end()) continue;
          auto scope = ctx.EnterKey(key);
          ctx.Error("'" + typeName + "' has no field \"" + key + "\"");
          if (!trimmed) trimmed = j;
          trimmed->erase(key);
          ok = false;
        }
        const serial::Json& known = trimmed ? *trimmed : j;
        ok = serial::ReadJson(known, static_cast<T&>(c), ctx) && ok;
        // A type that derives state from its fields brings it up to date.
        if constexpr (requires(T& t) { t.OnFieldsRead(known); })
          static_cast<T&>(c).OnFieldsRead(known);
        return ok;
      };
      e.write = [](const Component& c) { return serial::ToJson(static_cast<const T&>(c)); };
    }
    table_[e.name] = std::move(e);
  }

  const Entry* Find(std::string_view name) const;
  std::vector<std::string> Names() const;
  bool empty() const { return table_.empty(); }

  // The registry the template loader builds from. The game and each tool
  // fill it once at start-up, before any content is read.
  static ComponentRegistry& Templates();

 private:
  std::map<std::string, Entry, std::less<>> table_;
};

}  // namespace platform
