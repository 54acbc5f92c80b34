#pragma once
// A tree file: its declared variables and its task nodes, read once and made
// into as many running trees as there are holders.
//
//   {
//     "variables": [ {"name": "Target", "type": "SharedGameObject"},
//                    {"name": "Range", "type": "SharedFloat", "value": 8} ],
//     "root": {"task": "Selector", "children": [
//       {"task": "Sequence", "fields": {"abortType": "LowerPriority"}, "children": [
//         {"task": "CanSeeTarget", "fields": {"target": {"var": "Target"}}},
//         {"task": "Idle"}]},
//       {"task": "Idle", "label": "wander"}]}
//   }
//
// A variable entry may add "none": true. A node has "task" (a registered
// class name) and optionally "label", "fields" and "children".
#include <filesystem>
#include <memory>
#include <string>

#include "platform/bt/TaskRegistry.h"
#include "platform/bt/Tree.h"
#include "platform/serial/Json.h"

namespace platform::bt {

class TreeAsset {
 public:
  // Reads the file; problems go to ctx. Null when it is not JSON at all.
  static std::shared_ptr<const TreeAsset> FromFile(const std::filesystem::path& file, serial::ReadContext& ctx);
  static std::shared_ptr<const TreeAsset> FromJson(serial::Json json, std::string name);
  // The tree at content path relative (e.g. "trees/Chaser.json"), read once
  // per path and kept; null (with a log line) when missing or not JSON.
  static std::shared_ptr<const TreeAsset> Load(const std::string& relative);
  static void ClearCache();

  // A new running tree. Every problem of the file is reported to ctx; the
  // tree is still made from what could be read (an unknown task is left out).
  std::unique_ptr<Tree> Instantiate(serial::ReadContext& ctx, const TaskRegistry& tasks = TaskRegistry::Global(),
                                    const VariableTypes& types = VariableTypes::Global()) const;
  // Instantiate with diagnostics written to the engine log.
  std::unique_ptr<Tree> Instantiate() const;

  const std::string& Name() const { return name_; }
  const serial::Json& Json() const { return json_; }

 private:
  serial::Json json_;
  std::string name_;
};

// Checks a tree file as content-check does: shape, task names, fields and
// their types, and that every bound variable is declared. Answers whether it
// is clean (no errors; warnings are reported too).
bool CheckTreeFile(const std::filesystem::path& file, serial::ReadContext& ctx);

}  // namespace platform::bt
