#pragma once
// A headless scene with the hub, a level controller with its enemy registry
// and drop controller, and one tree of a single task run on a holder: the
// task's fields are bound to tree variables by name, as a tree file binds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "items/DropController.h"
#include "platform/bt/Tree.h"
#include "platform/scene/GameObject.h"
#include "run/LevelController.h"
#include "support/SceneFixture.h"

namespace qv::tasktest {

namespace bt = platform::bt;

class TaskTest : public testsupport::SceneTest {
 protected:
  TaskTest() {
    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    hub_ = hubObject->AddComponent<GameController>();
    hub_->SetEnabled(false);  // no Restart: the test brings up what it needs
    hub_->artSettings.Reset(hubObject->AddComponent<ArtSettings>());
    platform::GameObject* levelObject = scene().CreateGameObject("Level");
    level_ = levelObject->AddComponent<LevelController>();
    hub_->levelController.Set(level_);
    registry_ = levelObject->AddComponent<EnemyController>();
    level_->enemyController.Reset(registry_);
    drops_ = levelObject->AddComponent<DropController>();
    drops_->Initialize(hub_);
    level_->dropController.Reset(drops_);
    // As the game wires them: the drop controller the level holds when asked.
    registry_->links.DropExtraCurrency = [this](const BigValue& amount, platform::Vector3 at) {
      DropController* drops = level_->dropController.get();
      if (drops) drops->SpawnExtraCurrency(amount, at);
      return drops != nullptr;
    };
    registry_->links.DropHealthPack = [this](platform::Vector3 at) {
      DropController* drops = level_->dropController.get();
      if (drops) drops->SpawnHealthPack(at);
      return drops != nullptr;
    };
  }

  // A new tree whose root is one task of type T, carried by `holder`.
  template <class T>
  T& Task(platform::GameObject* holder = nullptr) {
    tree_ = std::make_unique<bt::Tree>();
    tree_->SetName("Test");
    tree_->SetHolder(holder);
    auto made = std::make_unique<T>();
    T& task = *made;
    tree_->SetRoot(std::move(made));
    return task;
  }
  // Binds a field to the tree variable `name` and gives it a value.
  template <class V>
  void Bind(bt::Var<V>& field, const std::string& name, typename V::ValueType value) {
    ASSERT_TRUE(tree_->Bind(field, name));
    tree_->GetVariable<V>(name)->SetValue(std::move(value));
  }
  template <class V>
  typename V::ValueType Read(const std::string& name) const {
    auto v = tree_->GetVariable<V>(name);
    EXPECT_TRUE(v) << name;
    return v ? v->Value() : typename V::ValueType{};
  }
  // One tick of the tree (woken and started on the first); the root's answer.
  bt::TaskStatus Tick() {
    if (!tree_->IsRunning()) tree_->Start();
    tree_->Tick(1.0f / 60.0f);
    return tree_->Status();
  }

  GameController* hub_ = nullptr;
  LevelController* level_ = nullptr;
  EnemyController* registry_ = nullptr;
  DropController* drops_ = nullptr;
  std::unique_ptr<bt::Tree> tree_;
};

}  // namespace qv::tasktest
