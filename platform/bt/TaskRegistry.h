#pragma once
// Task and variable types by name, so tree files can name them. Tasks list
// their authored fields with the project's Fields() description; a field of
// a variable type (Var<SharedFloat>, ...) is authored as
//   {"var": "Name"}   bound to the tree variable Name (declared in the tree)
//   {"none": true}    a private variable marked none
//   <value>           a private variable holding that value
// and any other field as the JSON reader reads its type.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/bt/Task.h"
#include "platform/serial/Json.h"

namespace platform::bt {

enum class TaskKind { Action, Conditional, Composite, Decorator };

// Resolves {"var": name} while a tree is read.
class VariableBinder {
 public:
  virtual ~VariableBinder() = default;
  virtual bool Bind(VarSlot& field, std::string_view name, serial::ReadContext& ctx) = 0;
  // A field's own variable, read from an authored value.
  virtual void KeepPrivate(const std::shared_ptr<Variable>& /*variable*/) {}
};

namespace detail {

bool ReadVarField(VarSlot& field, const serial::Json& j, VariableBinder& binder, serial::ReadContext& ctx);

struct TaskFieldReader {
  const serial::Json& fields;
  VariableBinder& binder;
  serial::ReadContext& ctx;
  std::vector<std::string_view> names;
  bool ok = true;

  template <class F>
  void operator()(const char* name, F& field) {
    names.emplace_back(name);
    auto it = fields.find(name);
    if (it == fields.end()) return;
    auto scope = ctx.EnterKey(name);
    if constexpr (std::is_base_of_v<VarSlot, F>) {
      ok = ReadVarField(field, *it, binder, ctx) && ok;
    } else {
      ok = serial::ReadJson(*it, field, ctx) && ok;
    }
  }
};

// The described fields' names (for content-check's listing and messages).
struct FieldNameCollector {
  std::vector<std::string_view> names;
  template <class F>
  void operator()(const char* name, F&) {
    names.emplace_back(name);
  }
};

bool ReportUnknownFields(std::string_view typeName, const serial::Json& fields,
                         const std::vector<std::string_view>& known, serial::ReadContext& ctx);

}  // namespace detail

class TaskRegistry {
 public:
  struct Entry {
    std::string name;
    TaskKind kind = TaskKind::Action;
    std::function<std::unique_ptr<Task>()> create;
    // Sets the authored fields of a task made by create.
    std::function<bool(Task&, const serial::Json&, VariableBinder&, serial::ReadContext&)> read;
  };

  // Registers T under its class name.
  template <class T>
  void Add(std::string_view name) {
    static_assert(std::is_base_of_v<Task, T> && !std::is_abstract_v<T>, "only concrete tasks can be authored");
    Entry e;
    e.name = std::string(name);
    if constexpr (std::is_base_of_v<Decorator, T>)
      e.kind = TaskKind::Decorator;
    else if constexpr (std::is_base_of_v<ParentTask, T>)
      e.kind = TaskKind::Composite;
    else if constexpr (std::is_base_of_v<Conditional, T>)
      e.kind = TaskKind::Conditional;
    else
      e.kind = TaskKind::Action;
    e.create = [] { return std::make_unique<T>(); };
    std::string typeName = e.name;
    e.read = [typeName](Task& task, const serial::Json& fields, VariableBinder& binder,
                        serial::ReadContext& ctx) {
      detail::TaskFieldReader reader{fields, binder, ctx, {}};
      static_cast<T&>(task).Fields(reader);
      return detail::ReportUnknownFields(typeName, fields, reader.names, ctx) && reader.ok;
    };
    table_[e.name] = std::move(e);
  }

  const Entry* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

  // The registry the game and the tools fill at start-up.
  static TaskRegistry& Global();

 private:
  std::map<std::string, Entry, std::less<>> table_;
};

class VariableTypes {
 public:
  template <class V>
  void Add() {
    table_[std::string(V::kTypeName)] = [] { return std::make_shared<V>(); };
  }
  // A fresh variable of that type; null for an unknown name.
  std::shared_ptr<Variable> Make(std::string_view typeName) const;
  std::vector<std::string> Names() const;

  static VariableTypes& Global();

 private:
  std::map<std::string, std::function<std::shared_ptr<Variable>()>, std::less<>> table_;
};

// The runtime's own tasks and variable kinds.
void RegisterRuntime(TaskRegistry& tasks, VariableTypes& variables);

}  // namespace platform::bt
