#include "platform/bt/TreeAsset.h"

#include <map>

#include "platform/assets/ContentRoot.h"
#include "platform/log/Log.h"

namespace platform::bt {

// Makes tasks from nodes and binds their fields to the declared variables.
class TreeBuilder final : public VariableBinder {
 public:
  TreeBuilder(Tree& tree, const TaskRegistry& tasks, const VariableTypes& types)
      : tree_(tree), tasks_(tasks), types_(types) {}

  void ReadVariables(const serial::Json& list, serial::ReadContext& ctx) {
    if (!list.is_array()) {
      ctx.Error("\"variables\" must be a list");
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto scope = ctx.EnterIndex(i);
      const serial::Json& e = list[i];
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("type") ||
          !e["type"].is_string()) {
        ctx.Error("a variable needs \"name\" and \"type\" texts");
        continue;
      }
      const std::string name = e["name"].get<std::string>();
      const std::string type = e["type"].get<std::string>();
      for (const auto& [key, value] : e.items())
        if (key != "name" && key != "type" && key != "value" && key != "none") {
          auto k = ctx.EnterKey(key);
          ctx.Error("a variable has no key \"" + key + "\"");
        }
      if (tree_.GetVariable(name)) {
        ctx.Error("variable \"" + name + "\" is declared twice");
        continue;
      }
      std::shared_ptr<Variable> v = types_.Make(type);
      if (!v) {
        auto k = ctx.EnterKey("type");
        ctx.Error("unknown variable type \"" + type + "\"");
        continue;
      }
      if (e.contains("value")) {
        auto k = ctx.EnterKey("value");
        v->ReadValue(e["value"], ctx);
      }
      if (e.contains("none")) {
        if (e["none"].is_boolean())
          v->SetNone(e["none"].get<bool>());
        else
          ctx.Error("\"none\" must be true or false");
      }
      tree_.SetVariable(name, v);
    }
  }

  std::unique_ptr<Task> ReadNode(const serial::Json& node, serial::ReadContext& ctx) {
    if (!node.is_object()) {
      ctx.Error("a task node must be an object");
      return nullptr;
    }
    for (const auto& [key, value] : node.items())
      if (key != "task" && key != "label" && key != "fields" && key != "children") {
        auto k = ctx.EnterKey(key);
        ctx.Error("a task node has no key \"" + key + "\"");
      }
    if (!node.contains("task") || !node["task"].is_string()) {
      ctx.Error("a task node needs \"task\", the task's class name");
      return nullptr;
    }
    const std::string typeName = node["task"].get<std::string>();
    const TaskRegistry::Entry* entry = tasks_.Find(typeName);
    if (!entry) {
      auto k = ctx.EnterKey("task");
      ctx.Error("unknown task \"" + typeName + "\"");
      return nullptr;
    }
    std::unique_ptr<Task> task = entry->create();
    task->typeName_ = entry->name;
    if (node.contains("label")) {
      if (node["label"].is_string())
        task->label_ = node["label"].get<std::string>();
      else
        ctx.Error("\"label\" must be a text");
    }
    if (node.contains("fields")) {
      auto k = ctx.EnterKey("fields");
      entry->read(*task, node["fields"], *this, ctx);
    }
    const bool parent = entry->kind == TaskKind::Composite || entry->kind == TaskKind::Decorator;
    if (node.contains("children")) {
      const serial::Json& kids = node["children"];
      auto k = ctx.EnterKey("children");
      if (!parent) {
        ctx.Error("'" + typeName + "' is not a composite or decorator and takes no children");
      } else if (!kids.is_array()) {
        ctx.Error("\"children\" must be a list");
      } else {
        auto& p = static_cast<ParentTask&>(*task);
        if (static_cast<int>(kids.size()) > p.MaxChildren())
          ctx.Error("'" + typeName + "' takes " + std::to_string(p.MaxChildren()) + " child");
        for (std::size_t i = 0; i < kids.size(); ++i) {
          auto idx = ctx.EnterIndex(i);
          if (static_cast<int>(p.children_.size()) >= p.MaxChildren()) break;
          if (auto child = ReadNode(kids[i], ctx)) p.children_.push_back(std::move(child));
        }
      }
    }
    // A decorator without its child always fails: a mistake, not a choice.
    if (entry->kind == TaskKind::Decorator && static_cast<ParentTask&>(*task).children_.empty())
      ctx.Error("'" + typeName + "' has no child to decorate");
    else if (parent && static_cast<ParentTask&>(*task).children_.empty())
      ctx.Warning("'" + typeName + "' has no children");
    return task;
  }

  bool Bind(VarSlot& field, std::string_view name, serial::ReadContext& ctx) override {
    std::shared_ptr<Variable> v = tree_.GetVariable(name);
    if (!v) {
      ctx.Error("variable \"" + std::string(name) + "\" is not declared in the tree");
      field.MakePrivate();
      return false;
    }
    if (!field.TakesAnyType() && v->TypeName() != field.TypeName()) {
      ctx.Error("variable \"" + std::string(name) + "\" is a " + std::string(v->TypeName()) + ", the field takes a " +
                std::string(field.TypeName()));
      field.MakePrivate();
      return false;
    }
    return tree_.Bind(field, name);
  }

  void KeepPrivate(const std::shared_ptr<Variable>& variable) override {
    if (variable->HasHolderPath()) tree_.AddHolderPathVariable(variable);
  }

 private:
  Tree& tree_;
  const TaskRegistry& tasks_;
  const VariableTypes& types_;
};

std::shared_ptr<const TreeAsset> TreeAsset::FromJson(serial::Json json, std::string name) {
  auto asset = std::make_shared<TreeAsset>();
  asset->json_ = std::move(json);
  asset->name_ = std::move(name);
  return asset;
}

std::shared_ptr<const TreeAsset> TreeAsset::FromFile(const std::filesystem::path& file, serial::ReadContext& ctx) {
  serial::Json json;
  if (!serial::LoadJsonFile(file, json, ctx)) return nullptr;
  return FromJson(std::move(json), file.stem().string());
}

namespace {
std::map<std::string, std::shared_ptr<const TreeAsset>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const TreeAsset>, std::less<>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const TreeAsset> TreeAsset::Load(const std::string& relative) {
  auto& cache = Cache();
  if (auto it = cache.find(relative); it != cache.end()) return it->second;
  serial::ReadContext ctx(relative);
  std::shared_ptr<const TreeAsset> asset = FromFile(content::Path(relative), ctx);
  if (!asset) log::Write(LogLevel::Error, "[BehaviorTree] no tree \"" + relative + "\"");
  cache[relative] = asset;
  return asset;
}

void TreeAsset::ClearCache() { Cache().clear(); }

std::unique_ptr<Tree> TreeAsset::Instantiate(serial::ReadContext& ctx, const TaskRegistry& tasks,
                                             const VariableTypes& types) const {
  auto tree = std::make_unique<Tree>();
  tree->SetName(name_);
  if (!json_.is_object()) {
    ctx.Error("a tree file must hold an object");
    return tree;
  }
  for (const auto& [key, value] : json_.items())
    if (key != "variables" && key != "root") {
      auto k = ctx.EnterKey(key);
      ctx.Error("a tree has no key \"" + key + "\"");
    }
  TreeBuilder builder(*tree, tasks, types);
  if (json_.contains("variables")) {
    auto k = ctx.EnterKey("variables");
    builder.ReadVariables(json_["variables"], ctx);
  }
  if (!json_.contains("root")) {
    ctx.Error("a tree needs a \"root\" task");
    return tree;
  }
  auto k = ctx.EnterKey("root");
  tree->SetRoot(builder.ReadNode(json_["root"], ctx));
  return tree;
}

std::unique_ptr<Tree> TreeAsset::Instantiate() const {
  serial::ReadContext ctx(name_);
  return Instantiate(ctx);
}

bool CheckTreeFile(const std::filesystem::path& file, serial::ReadContext& ctx) {
  const std::size_t before = ctx.ErrorCount();
  std::shared_ptr<const TreeAsset> asset = TreeAsset::FromFile(file, ctx);
  if (asset) asset->Instantiate(ctx);
  return ctx.ErrorCount() == before;
}

}  // namespace platform::bt
