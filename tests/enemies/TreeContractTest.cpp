// How the game's tasks meet the tree runtime: the shared "selfEnemy", the
// event tasks' success-once rule and what they store, and the game's
// variable types' text forms.
#include <gtest/gtest.h>

#include "enemies/Enemy.h"
#include "enemies/tasks/BehaviorTreeExtentions.h"
#include "enemies/tasks/EventTasks.h"
#include "enemies/tasks/GameAction.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/scene/Scene.h"
#include "support/SceneFixture.h"

using namespace platform;
using namespace platform::bt;
using namespace qv;

namespace {

class Probe : public GameAction {};

class TreeContract : public testsupport::SceneTest {
 protected:
  // A tree on an object with an enemy: root sequence over the given tasks.
  // forever: under a repeater that never ends, as an enemy's tree runs.
  Tree& Build(GameObject* holder, bool forever = false) {
    tree_ = std::make_unique<Tree>();
    tree_->SetHolder(holder);
    auto seq = std::make_unique<platform::bt::Sequence>();
    root_ = seq.get();
    if (forever) {
      auto repeat = std::make_unique<Repeater>();
      repeat->repeatForever = true;
      Repeater& r = *repeat;
      tree_->SetRoot(std::move(repeat));
      tree_->AddChild(r, std::move(seq));
    } else {
      tree_->SetRoot(std::move(seq));
    }
    return *tree_;
  }
  std::unique_ptr<Tree> tree_;
  platform::bt::Sequence* root_ = nullptr;
};

TEST_F(TreeContract, TheFirstActionToWakeMakesSelfEnemyAndTheOthersShareIt) {
  GameObject* go = scene().CreateGameObject("Grunt");
  auto* enemy = go->AddComponent<Enemy>();
  Tree& tree = Build(go);
  auto& a = tree.Add<Probe>(*root_);
  auto& b = tree.Add<Probe>(*root_);
  tree.Start();
  EXPECT_EQ(a.Self(), enemy);
  EXPECT_EQ(a.selfEnemy.Get(), b.selfEnemy.Get());
  EXPECT_EQ(tree.GetVariable("selfEnemy").get(), a.selfEnemy.Get());

  // A declared but empty "selfEnemy" is filled, not replaced.
  Build(go);
  auto declared = std::make_shared<SharedEnemy>();
  tree_->SetVariable("selfEnemy", declared);
  auto& c = tree_->Add<Probe>(*root_);
  tree_->Start();
  EXPECT_EQ(c.selfEnemy.Get(), declared.get());
  EXPECT_EQ(declared->Value().get(), enemy);
}

TEST_F(TreeContract, ASelfEnemyOfAnotherTypeIsAnErrorAndLeavesTheTaskWithoutAnEnemy) {
  GameObject* go = scene().CreateGameObject("Grunt");
  go->AddComponent<Enemy>();
  Tree& tree = Build(go);
  tree.SetVariable("selfEnemy", SharedGameObject::From(Ref<GameObject>(go)));
  auto& a = tree.Add<Probe>(*root_);
  tree.Start();
  EXPECT_TRUE(log_.Contains("\"selfEnemy\" is a SharedGameObject, not a SharedEnemy"));
  EXPECT_FALSE(a.HasSelf());
  EXPECT_FALSE(BehaviorTreeExtentions::IsVariableValid(a, a.selfEnemy));
  // The tree's own variable is left as it was.
  EXPECT_NE(tree.GetVariable<SharedGameObject>("selfEnemy"), nullptr);
}

TEST_F(TreeContract, AnEventTaskSucceedsOnceForEachEventAndKeepsListeningWhileLeftWithoutOne) {
  Tree& tree = Build(nullptr, true);
  auto& onHit = tree.Add<OnHitEvent>(*root_);
  tree.Start();
  tree.Tick(0.1f);
  EXPECT_EQ(onHit.LastStatus(), TaskStatus::Failure);
  // Left without an event, the handler stays: an event now is still heard.
  GameObject* shooter = scene().CreateGameObject("Shooter");
  Projectile shot;
  shot.damage = 12;
  const int heard = tree.SendEvent<GameObject*, const Projectile*, Vector3>("OnHitEvent", shooter, &shot, {1, 2, 3});
  EXPECT_EQ(heard, 1);
  tree.Tick(0.1f);
  EXPECT_EQ(onHit.LastStatus(), TaskStatus::Success);
  EXPECT_EQ(onHit.storeInstigator.Value().get(), shooter);
  ASSERT_TRUE(onHit.storeProjectile.Value().has_value());
  EXPECT_EQ(onHit.storeProjectile.Value()->damage, 12);
  EXPECT_EQ(onHit.storeHitPosition.Value(), (Vector3{1, 2, 3}));
  // The success ended the task: the next tick needs a new event.
  tree.Tick(0.1f);
  EXPECT_EQ(onHit.LastStatus(), TaskStatus::Failure);
  // An event of other argument types is not this task's.
  EXPECT_EQ(tree.SendEvent<GameObject*>("OnHitEvent", shooter), 0);
  // Once the whole tree is switched off nothing listens.
  tree.Stop();
  EXPECT_EQ(tree.HandlerCount(), 0u);
}

TEST_F(TreeContract, EventTasksStoreIntoValidVariablesOnly) {
  Tree& tree = Build(nullptr);
  tree.restartWhenComplete = false;
  auto& onHit = tree.Add<OnHitEvent>(*root_);
  auto& onDamage = tree.Add<OnDamageReceivedEvent>(*root_);
  auto& onDeath = tree.Add<OnDeathEvent>(*root_);
  auto& onAlert = tree.Add<OnAlertedEvent>(*root_);
  onHit.storeProjectile->SetNone(true);
  onDamage.storeAmount->SetNone(true);
  onDamage.storeIsCrit->SetNone(true);
  onDeath.instigator->SetNone(true);
  onAlert.storeAlertThreat->SetNone(true);
  for (Task* t : tree.Tasks())
    if (t != tree.Root()) t->OnStart();  // registered as the tree would on entering them
  GameObject* by = scene().CreateGameObject("By");
  Projectile shot;
  tree.SendEvent<GameObject*, const Projectile*, Vector3>("OnHitEvent", by, &shot, {4, 0, 4});
  tree.SendEvent<Damage>("OnDamageReceivedEvent", Damage(30, true, true, false));
  tree.SendEvent<GameObject*, const Projectile*, bool>("OnDeathEvent", by, &shot, true);
  tree.SendEvent<GameObject*, GameObject*>("OnAlertedEvent", by, by);
  // OnHitEvent with its projectile marked none: instigator and position only.
  EXPECT_EQ(onHit.storeInstigator.Value().get(), by);
  EXPECT_EQ(onHit.storeHitPosition.Value(), (Vector3{4, 0, 4}));
  EXPECT_FALSE(onHit.storeProjectile.Value().has_value());
  // The damage record is stored whatever its variables are marked.
  EXPECT_EQ(onDamage.storeAmount.Value(), 30);
  EXPECT_TRUE(onDamage.storeIsCrit.Value());
  EXPECT_TRUE(onDamage.storeIsExplosion.Value());
  EXPECT_FALSE(onDeath.instigator.Value());
  EXPECT_TRUE(onDeath.projectile.Value().has_value());
  EXPECT_TRUE(onDeath.fromExplosion.Value());
  EXPECT_EQ(onAlert.storeAlertSender.Value().get(), by);
  EXPECT_FALSE(onAlert.storeAlertThreat.Value());
  for (Task* t : tree.Tasks()) {
    if (auto* e = dynamic_cast<BehaviorTreeEventBase*>(t)) {
      EXPECT_TRUE(e->_eventReceived);
    }
  }
}

TEST_F(TreeContract, TheGameVariablesTextForms) {
  GameObject* go = scene().CreateGameObject("Grunt");
  auto* enemy = go->AddComponent<Enemy>();
  auto held = SharedEnemy::From(Ref<EnemyBase>(enemy));
  EXPECT_EQ(held->ToString(), "Grunt");
  scene().Destroy(go);
  Step();
  EXPECT_EQ(held->ToString(), "null");
  struct Case {
    SFXID id;
    const char* text;
    const char* audio;
  };
  const Case cases[] = {{SFXID::Enemy_Shoot, "Enemy_Shoot", "Enemy Shoot"},
                        {SFXID::Permanent_Upgrades_Roulette, "Permanent_Upgrades_Roulette",
                         "Permanent Upgrades Roulette"},
                        {static_cast<SFXID>(5), "5", "5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SharedSFXID::From(c.id)->ToString(), c.text);
    EXPECT_EQ(SFXAudioId(c.id), c.audio);
  }
  EXPECT_EQ(SharedVector3List().ToString(), "null");
  EXPECT_EQ(SharedDroppableProps().ToString(), "null");
  EXPECT_EQ(SharedHapticID().Value(), Haptic::Light);
  EXPECT_EQ(SharedHapticID::From(Haptic::none)->ToString(), "none");
  // BehaviorTreeExtentions: writes only into valid variables.
  Probe task;
  Var<SharedInt> n(1);
  EXPECT_TRUE(BehaviorTreeExtentions::TrySetValue(task, n, 5));
  EXPECT_EQ(n.Value(), 5);
  Var<SharedInt> none;
  none->SetNone(true);
  EXPECT_FALSE(BehaviorTreeExtentions::TrySetValue(task, none, 5));
  EXPECT_EQ(none.Value(), 0);
  EXPECT_TRUE(BehaviorTreeExtentions::AreVariablesValid(task, {&n}));
  EXPECT_FALSE(BehaviorTreeExtentions::AreVariablesValid(task, {&n, &none}));
}

}  // namespace
