#pragma once
// Helpers for a task's variable fields.
#include <initializer_list>

#include "platform/bt/Task.h"

namespace qv {

struct BehaviorTreeExtentions {
  // Exists and is not marked none.
  template <class V>
  static bool IsVariableValid(const platform::bt::Task&, const platform::bt::Var<V>& variable) {
    return variable.IsValid();
  }
  static bool IsVariableValid(const platform::bt::Task&, const platform::bt::VarSlot* variable) {
    auto v = variable ? variable->Untyped() : nullptr;
    return v && !v->IsNone();
  }
  // Every one valid; false at the first that is not.
  static bool AreVariablesValid(const platform::bt::Task& task,
                                std::initializer_list<const platform::bt::VarSlot*> variables) {
    for (const platform::bt::VarSlot* v : variables)
      if (!IsVariableValid(task, v)) return false;
    return true;
  }
  // Writes the value only into a valid variable; answers whether it did.
  template <class V, class T>
  static bool TrySetValue(const platform::bt::Task&, platform::bt::Var<V>& variable, T&& value) {
    if (!variable.IsValid()) return false;
    variable.SetValue(std::forward<T>(value));
    return true;
  }
};

}  // namespace qv
