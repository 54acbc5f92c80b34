/*
 * Looks up task and variable types by name and reads a task's authored fields. The reader stored
 * by TaskRegistry::Add passes variable fields to ReadVarField, collects the names of the described
 * fields, and then has ReportUnknownFields refuse other keys. RegisterRuntime must have filled the
 * tables before the runtime's own types can be found.
 */
#include "platform/bt/TaskRegistry.h"

#include <algorithm>

#include "platform/bt/Composites.h"

namespace platform::bt {

namespace detail {

bool ReadVarField(VarSlot& field, const serial::Json& j, VariableBinder& binder, serial::ReadContext& ctx) {
  // The keys "var" and "none" are claimed before any value is read, so an authored object value
  // cannot use either as a key of its own.
  if (j.is_object() && j.contains("var")) {
    const serial::Json& name = j["var"];
    if (!name.is_string() || name.get<std::string>().empty()) {
      ctx.Error("a variable binding needs a name (\"var\": \"Name\")");
      return false;
    }
    if (j.size() != 1) ctx.Warning("a variable binding takes only \"var\"");
    return binder.Bind(field, name.get<std::string>(), ctx);
  }
  if (j.is_object() && j.contains("none")) {
    // Made before the check, so even a bad mark leaves the field with a fresh private variable.
    // {"none": false} gives the type's default value, not marked none.
    std::shared_ptr<Variable> v = field.MakePrivate();
    if (!j["none"].is_boolean()) {
      ctx.Error("\"none\" must be true or false");
      return false;
    }
    v->SetNone(j["none"].get<bool>());
    if (j.size() != 1) ctx.Warning("a none mark takes only \"none\"");
    return true;
  }
  std::shared_ptr<Variable> v = field.MakePrivate();
  const bool ok = v->ReadValue(j, ctx);
  // Handed over after ReadValue, so the binder sees the variable with its authored value in it.
  binder.KeepPrivate(v);
  return ok;
}

bool ReportUnknownFields(std::string_view typeName, const serial::Json& fields,
                         const std::vector<std::string_view>& known, serial::ReadContext& ctx) {
  if (!fields.is_object()) {
    ctx.Error("\"fields\" must be an object");
    return false;
  }
  bool ok = true;
  for (const auto& [key, value] : fields.items()) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    auto scope = ctx.EnterKey(key);
    ctx.Error("'" + std::string(typeName) + "' has no field \"" + key + "\"");
    ok = false;
  }
  return ok;
}

}  // namespace detail

const TaskRegistry::Entry* TaskRegistry::Find(std::string_view name) const {
  // std::less<> lets the map search by string_view without building a string. The returned pointer
  // stays valid while other tasks are added, since map nodes do not move.
  auto it = table_.find(name);
  return it == table_.end() ? nullptr : &it->second;
}

std::vector<std::string> TaskRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, e] : table_) names.push_back(name);
  return names;
}

TaskRegistry& TaskRegistry::Global() {
  // Built empty on the first call; registration has to fill it.
  static TaskRegistry registry;
  return registry;
}

std::shared_ptr<Variable> VariableTypes::Make(std::string_view typeName) const {
  auto it = table_.find(typeName);
  return it == table_.end() ? nullptr : it->second();
}

std::vector<std::string> VariableTypes::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, f] : table_) names.push_back(name);
  return names;
}

VariableTypes& VariableTypes::Global() {
  static VariableTypes types;
  return types;
}

void RegisterRuntime(TaskRegistry& tasks, VariableTypes& variables) {
  RegisterRuntimeTasks(tasks);
  variables.Add<SharedBool>();
  variables.Add<SharedInt>();
  variables.Add<SharedFloat>();
  variables.Add<SharedString>();
  variables.Add<SharedVector2>();
  variables.Add<SharedVector3>();
  variables.Add<SharedColor>();
  variables.Add<SharedAnimationCurve>();
  variables.Add<SharedGameObject>();
  variables.Add<SharedGameObjectList>();
  variables.Add<SharedTransform>();
}

}  // namespace platform::bt
