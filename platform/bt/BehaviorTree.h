#pragma once
// The behaviour-tree runtime: the component that runs one tree on its object.
//
// Writing a task
//   class CanSeeTarget : public platform::bt::Conditional {   // or bt::Action
//    public:
//     bt::Var<bt::SharedGameObject> target;   // bound to a tree variable, or private
//     float range = 10;                       // a plain authored value
//     bt::TaskStatus OnUpdate() override {
//       if (!target.IsValid() || !target.Value()) return bt::TaskStatus::Failure;
//       ...
//     }
//     template <class V> void Fields(V& v) { v("target", target); v("range", range); }
//   };
// The steps a task may override (OnAwake, OnStart, OnUpdate, OnEnd,
// OnBehaviorComplete, OnPause) are described in Task.h. Inside a task,
// Owner() is the running Tree (variables, events) and Holder() the object
// carrying it. Nothing a tick does may allocate or look a name up: resolve
// names in OnAwake and keep what they give.
//
// Registering it
//   Tasks are listed by class name in their layer's registration function
//   (the game's in enemies/tasks/Registration.cpp):
//     tasks.Add<CanSeeTarget>("CanSeeTarget");
//   and a tree file names it: {"task": "CanSeeTarget", "fields": {"target": {"var": "Target"}, "range": 8}}.
//   New variable types are declared with PLATFORM_BT_VARIABLE (Variable.h)
//   and listed there too (variables.Add<SharedEnemy>()).
//
// Events
//   A task registers on its tree:  id = Owner().RegisterEvent<GameObject*>("OnX", handler);
//   code outside sends:            tree.SendEvent<GameObject*>("OnX", object);
//   the handler runs before SendEvent returns; handlers registered with other
//   argument types are not called. Unregister with UnregisterEvent(id).
#include <memory>
#include <string>

#include "platform/bt/Composites.h"
#include "platform/bt/TaskRegistry.h"
#include "platform/bt/Tree.h"
#include "platform/bt/TreeAsset.h"
#include "platform/bt/Variable.h"
#include "platform/scene/Component.h"

namespace platform {

class BehaviorTree : public Component {
  PLATFORM_COMPONENT(BehaviorTree)

 public:
  // The tree file under the content folder ("trees/Chaser.json").
  std::string tree;
  // Start on enable; off for holders that switch their tree on themselves.
  bool startWhenEnabled = false;
  bool restartWhenComplete = true;

  BehaviorTree() = default;
  // A copy is authored state only: it builds its own running tree.
  BehaviorTree(const BehaviorTree& other);

  // Builds the tree (once) and starts it.
  void EnableBehavior();
  // Leaves the running tasks and tells them the tree is complete.
  void DisableBehavior();
  bool IsRunning() const { return running_ && running_->IsRunning(); }
  // Switches to another tree file: the running one is stopped, the new one
  // built and started when the old one ran.
  void SwitchTree(const std::string& file);
  // Runs a tree made elsewhere (tests, or a holder that builds its own).
  void SetTree(std::unique_ptr<bt::Tree> made);

  // The running tree; built on first use, null when the file is missing.
  bt::Tree* GetTree();
  std::shared_ptr<bt::Variable> GetVariable(std::string_view name);
  void SetVariable(std::string_view name, std::shared_ptr<bt::Variable> variable);
  template <class... A>
  int SendEvent(std::string_view name, A... args) {
    bt::Tree* t = GetTree();
    return t ? t->SendEvent<A...>(name, args...) : 0;
  }

  void Update() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  template <class V>
  void Fields(V& v) {
    v("tree", tree);
    v("startWhenEnabled", startWhenEnabled);
    v("restartWhenComplete", restartWhenComplete);
  }

 private:
  bool Build();
  std::unique_ptr<bt::Tree> running_;
  bool built_ = false;
};

}  // namespace platform
