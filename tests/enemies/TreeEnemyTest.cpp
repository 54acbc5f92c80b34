// The tree-driven enemy and boss: hits and what their tree hears of them,
// alerts, the one death and the one boss-death cinematic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "enemies/NewBoss.h"
#include "enemies/NewEnemy.h"
#include "enemies/tasks/EventTasks.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/PlayerInstance.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

using platform::GameObject;
using platform::Vector3;
using platform::bt::Tree;

// Runs tree-driven enemies and bosses against one EnemyController and compares what three
// observers saw: the enemy's own fields, the controller's links and events, and a per-enemy record
// filled by handlers on its tree. The fixture creates the controller and hero, and Make then
// builds each enemy, giving it a tree before the controller initializes it. The popup, hit and
// death tallies are shared by the enemies of a test, so the test that loops over cases clears them
// or compares with an earlier value. The last test replaces the recording tree with one read from
// JSON and checks the variables it fills.
constexpr int kEnemiesLayer = 12;

// What one enemy's tree heard, in order.
struct Heard {
  std::vector<std::string> events;
  std::vector<GameObject*> alertSenders;
  std::vector<GameObject*> deathBy;
  std::vector<int> deathShotDamage;  // -1 for a death without a shot
  int Count(const std::string& name) const {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
  }
};

class TreeEnemyTest : public testsupport::SceneTest {
 protected:
  TreeEnemyTest() {
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry_->links.FirstRunCompleted = [] { return true; };
    // Reads hero_ at call time, so it may be set here before the hero exists; until the assignment
    // below it returns null.
    registry_->links.Hero = [this] { return hero_; };
    registry_->links.ShowDamageText = [this](const std::string& text, bool, platform::RectTransform*,
                                             platform::Transform*) { popups_.push_back(text); };
    // A coroutine, so the count rises when its body runs. The body reaches the fixture through
    // this closure, which must therefore stay alive in links until then. The boss test steps a
    // frame before reading the count.
    registry_->links.BossDeathCamera = [this](Vector3, Vector3) -> platform::Routine {
      ++cinematics_;
      co_return;
    };
    hero_ = scene().CreateGameObject("Hero")->AddComponent<PlayerInstance>();
    hero_->isAlive = true;
    hero_->transform()->SetPosition({0, 0, -30});
    registry_->OnEnemyDied.AddListener([this](EnemyBase*) { ++deaths_; });
  }

  // A tree enemy whose tree records the four events.
  template <class T = NewEnemy>
  T* Make(const char* name, Vector3 at, int health = 30) {
    GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(kEnemiesLayer);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
    auto* tree = go->AddComponent<platform::BehaviorTree>();
    auto made = std::make_unique<Tree>();
    auto root = std::make_unique<platform::bt::Idle>();
    // The root holds no event task, so whatever is recorded comes from the handlers registered
    // below.
    made->SetRoot(std::move(root));
    // Handlers keep this reference for the whole test. That works because inserting into a
    // std::map leaves references to its other elements valid; a container that moves its elements
    // would leave them dangling.
    Heard& h = heard_[go];
    made->RegisterEvent<GameObject*, const Projectile*, Vector3>(
        "OnHitEvent", [&h](GameObject*, const Projectile*, Vector3) { h.events.push_back("hit"); });
    made->RegisterEvent<Damage>("OnDamageReceivedEvent", [&h](Damage) { h.events.push_back("damage"); });
    made->RegisterEvent<GameObject*, GameObject*>("OnAlertedEvent", [&h](GameObject* sender, GameObject*) {
      h.events.push_back("alerted");
      h.alertSenders.push_back(sender);
    });
    made->RegisterEvent<GameObject*, const Projectile*, bool>(
        "OnDeathEvent", [&h](GameObject* by, const Projectile* shot, bool) {
          h.events.push_back("death");
          h.deathBy.push_back(by);
          // The damage is copied during the call because the shot may not outlive it; keeping the
          // pointer would tie the record to the shot's lifetime.
          h.deathShotDamage.push_back(shot ? shot->damage : -1);
        });
    // Ownership moves to the component here, so the handlers have to be registered through made
    // before this line.
    tree->SetTree(std::move(made));
    auto* enemy = go->AddComponent<T>();
    enemy->health = health;
    enemy->useRagdoll = false;
    enemy->_behaviorTree.Reset(tree);
    enemy->OnHit.AddListener([this](int taken) { onHit_.push_back(taken); });
    // Comes last so that the controller initializes an enemy that already has its health, tree and
    // listener.
    registry_->AddAndInitializeEnemy(enemy);
    return enemy;
  }
  // Indexing creates an empty record for an enemy that Make did not build, so a wrong enemy reads
  // as having heard nothing instead of failing.
  Heard& HeardBy(EnemyBase* e) { return heard_[e->gameObject()]; }

  EnemyController* registry_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  std::map<GameObject*, Heard> heard_;
  std::vector<std::string> popups_;
  std::vector<int> onHit_;
  int deaths_ = 0;
  int cinematics_ = 0;
};

TEST_F(TreeEnemyTest, AHitReachesTheTreeAndTheBlockedOrInstantForms) {
  struct Case {
    const char* name;
    bool block;
    Damage damage;
    int health;  // after the hit
    std::vector<int> onHit;
    // The popup shows the damage asked for, while OnHit reports the health lost: 50 against 30
    // health gives "-50" but 30. An instant kill and a blocked hit show no popup.
    std::vector<std::string> popups;
    std::vector<std::string> events;  // the hit enemy's own tree
  };
  const Case cases[] = {
      {"plain", false, Damage(10, false, false, false), 20, {10}, {"-10"}, {"hit", "damage", "alerted"}},
      {"blocked", true, Damage(10, false, false, false), 30, {}, {}, {"hit", "alerted"}},
      // 30 to 0 by 50: the event reports what was taken; the death follows at once.
      {"overkill", false, Damage(50, false, false, false), 0, {30}, {"-50"}, {"hit", "damage", "death"}},
      {"instant kill", false, Damage(50, false, false, true), 0, {30}, {}, {"hit", "damage", "death"}},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onHit_.clear();
    popups_.clear();
    // Enemies of earlier cases stay in the scene, so each pair stands 40 further along: 40 and 42,
    // then 80 and 82. Their alerts are meant to stay within the pair.
    NewEnemy* enemy = Make(c.name, {x += 40, 0, 0});
    NewEnemy* neighbour = Make("neighbour", {x + 2, 0, 0});
    enemy->SetBlockAllDamage(c.block);
    // deaths_ runs on across the cases, so only the difference made by this hit is checked.
    const int deathsBefore = deaths_;
    enemy->ReceiveHitOther(hero_->gameObject(), hero_->gameObject(), c.damage);
    EXPECT_EQ(enemy->health, c.health);
    EXPECT_EQ(onHit_, c.onHit);
    EXPECT_EQ(popups_, c.popups);
    EXPECT_EQ(HeardBy(enemy).events, c.events);
    EXPECT_EQ(deaths_ - deathsBefore, c.health == 0 ? 1 : 0);
    EXPECT_EQ(enemy->alive, c.health > 0);
    // A living hit enemy alerts its neighbours (itself included, above); a
    // killed one alerts nobody.
    EXPECT_EQ(HeardBy(neighbour).Count("alerted"), c.health > 0 ? 1 : 0);
    if (c.health > 0) {
      // The sender is the enemy that was hit, not the hero who hit it.
      EXPECT_EQ(HeardBy(enemy).alertSenders, std::vector<GameObject*>{enemy->gameObject()});
    }
  }
}

TEST_F(TreeEnemyTest, ADeadEnemyIgnoresHitsAndDiesOnce) {
  // With the default health of 30, the first hit below kills exactly, leaving no damage over.
  NewEnemy* enemy = Make("Grunt", {0, 0, 0});
  // Whatever its tree does on hearing of its death, it does not die again.
  Tree* tree = enemy->BehaviorTree()->GetTree();
  // Added beside the recording handler, which still has to hear the death. It calls back into the
  // enemy while its death is being reported, so the enemy must already count as dead by then, or
  // the calls would recurse or add a second death.
  tree->RegisterEvent<GameObject*, const Projectile*, bool>("OnDeathEvent", [enemy](GameObject*, const Projectile*,
                                                                                   bool) {
    enemy->Die();
    enemy->Suicide();
  });
  enemy->ReceiveHitOther(nullptr, nullptr, Damage(30, false, false, false));
  enemy->ReceiveHitOther(nullptr, nullptr, Damage(30, false, false, false));
  // Repeats the kill by the direct routes as well, since each could report a death of its own.
  enemy->TakeDamage(Damage(30, false, false, false));
  enemy->Die();
  EXPECT_EQ(deaths_, 1);
  EXPECT_EQ(HeardBy(enemy).Count("death"), 1);
  // The second hit is dropped before the tree hears of it, not merely stripped of its damage.
  EXPECT_EQ(HeardBy(enemy).Count("hit"), 1);
  EXPECT_EQ(onHit_, std::vector<int>{30});
  // Healing the dead does nothing either.
  enemy->Heal(Damage(10, false, false, false));
  EXPECT_EQ(enemy->health, 0);
}

TEST_F(TreeEnemyTest, AlertingRunsOnceUnlessAlertOnlyOnceIsCleared) {
  for (bool once : {true, false}) {
    SCOPED_TRACE(once);
    // Health 100 outlasts three hits of 1, as a killed enemy would alert nobody. The second round
    // stands 50 away because the first pair is still in the scene.
    NewEnemy* enemy = Make("Hit", {once ? 0.f : 50.f, 0, 0}, 100);
    NewEnemy* other = Make("Near", {once ? 3.f : 53.f, 0, 0}, 100);
    enemy->alertOnlyOnce = once;
    for (int i = 0; i < 3; ++i) enemy->ReceiveHitOther(hero_->gameObject(), nullptr, Damage(1, false, false, false));
    EXPECT_EQ(HeardBy(other).Count("alerted"), once ? 1 : 3);
    // With the flag set, the first alert uses up the right to alert; with it cleared, three hits
    // give three alerts and the right remains.
    EXPECT_EQ(enemy->CanAlert(), !once);
  }
}

TEST_F(TreeEnemyTest, TheDeathKeepsTheLastHitSafeToReadAfterItsShotAndShooterAreGone) {
  // The hit's objects are destroyed before the enemy dies of a direct kill,
  // which reports the last recorded hit.
  NewEnemy* hitByObjects = Make("Objects", {0, 0, 0});
  GameObject* shooter = scene().CreateGameObject("Shooter");
  GameObject* bullet = scene().CreateGameObject("Bullet");
  bullet->transform().SetPosition({0, 0, -1});
  hitByObjects->ReceiveHitOther(shooter, bullet, Damage(1, false, false, false));
  scene().Destroy(shooter);
  scene().Destroy(bullet);
  // Lets the destruction take effect before the kill, so the recorded hit refers to objects that
  // are really gone.
  Step();
  // Direct damage names no shooter, so what the death event reports has to come from the hit
  // recorded earlier.
  hitByObjects->TakeDamage(Damage(100, false, false, false));
  ASSERT_EQ(HeardBy(hitByObjects).deathBy.size(), 1u);
  EXPECT_EQ(HeardBy(hitByObjects).deathBy[0], nullptr);

  // The shot's own record is reused (or freed) after its hit.
  NewEnemy* hitByShot = Make("Shot", {20, 0, 0});
  auto shot = std::make_unique<Projectile>();
  shot->damage = 12;
  // No critical chance and no knock-back keep the result exact: 30 - 12 leaves 18.
  shot->critChance = 0;
  shot->knockBack = 0;
  hitByShot->ReceiveHitProjectile(nullptr, *shot);
  EXPECT_EQ(hitByShot->health, 18);
  // Overwriting before freeing exposes a record that only points at the shot: it would report 999
  // or read freed memory instead of 12.
  shot->damage = 999;
  shot.reset();
  hitByShot->TakeDamage(Damage(100, false, false, false));
  ASSERT_EQ(HeardBy(hitByShot).deathShotDamage.size(), 1u);
  EXPECT_EQ(HeardBy(hitByShot).deathShotDamage[0], 12) << "the shot as it was when it hit";
}

TEST_F(TreeEnemyTest, OnlyTheLastOfTwoTreeBossesStartsTheCinematicAndOnlyOnce) {
  NewBoss* first = Make<NewBoss>("First", {0, 0, 0});
  NewBoss* second = Make<NewBoss>("Second", {20, 0, 0});
  NewEnemy* minion = Make("Minion", {40, 0, 0});
  EXPECT_FALSE(first->isTargetable) << "untargetable until its intro ends";
  first->Activate();
  EXPECT_TRUE(first->isTargetable);
  EXPECT_TRUE(first->BehaviorTree()->GetTree()->GetVariable<platform::bt::SharedBool>("Activated")->Value());

  // The second boss is still alive, so this death must neither start the cinematic nor take the
  // minion.
  first->TakeDamage(Damage(100, false, false, false));
  Step();
  EXPECT_EQ(cinematics_, 0);
  EXPECT_TRUE(minion->alive);
  // Neither a dead boss's second death nor the classic death form of the
  // living last boss starts anything.
  first->Die();
  // This three-argument form leaves a tree boss alive, unlike the one without arguments used on
  // the first boss.
  second->Die(nullptr, nullptr, false);
  Step();
  EXPECT_EQ(cinematics_, 0);
  EXPECT_TRUE(second->alive);
  EXPECT_TRUE(minion->alive);

  // Now no other boss is left, so this death does start the ending.
  second->TakeDamage(Damage(100, false, false, false));
  Step();
  EXPECT_EQ(cinematics_, 1);
  EXPECT_FALSE(minion->alive) << "the last boss's death takes the remaining tree enemies";
  second->Die();
  Step();
  EXPECT_EQ(cinematics_, 1);
}

TEST_F(TreeEnemyTest, TheEventTasksOfAnAuthoredTreeStoreWhatTheEnemySends) {
  GameObject* go = scene().CreateGameObject("Authored");
  go->transform().SetPosition({0, 0, 0});
  go->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
  auto* bt = go->AddComponent<platform::BehaviorTree>();
  platform::serial::ReadContext ctx("test");
  // Each event task names the tree variable that receives its argument, and "none" leaves the
  // projectile unstored. The selector moves on when a child fails, so it can enter all three event
  // tasks before resting on Idle.
  bt->SetTree(platform::bt::TreeAsset::FromJson(platform::serial::Json::parse(R"({
      "variables": [{"name": "Attacker", "type": "SharedGameObject"},
                    {"name": "Taken", "type": "SharedInt"},
                    {"name": "Sender", "type": "SharedGameObject"}],
      "root": {"task": "Repeater", "fields": {"repeatForever": true}, "children": [
        {"task": "Selector", "children": [
          {"task": "OnHitEvent", "fields": {"storeInstigator": {"var": "Attacker"},
                                            "storeProjectile": {"none": true}}},
          {"task": "OnDamageReceivedEvent", "fields": {"storeAmount": {"var": "Taken"}}},
          {"task": "OnAlertedEvent", "fields": {"storeAlertSender": {"var": "Sender"}}},
          {"task": "Idle"}]}]}})"),
                                                "authored")
                  ->Instantiate(ctx));
  ASSERT_EQ(ctx.ErrorCount(), 0u);
  auto* enemy = go->AddComponent<NewEnemy>();
  enemy->health = 50;
  enemy->useRagdoll = false;
  registry_->AddAndInitializeEnemy(enemy);
  Step();  // the tree enters its event tasks
  enemy->ReceiveHitOther(hero_->gameObject(), nullptr, Damage(7, false, false, false));
  Tree* tree = bt->GetTree();
  // No frame is stepped between the hit and these reads, so the tasks must store their values as
  // the event arrives, not on the tree's next update.
  EXPECT_EQ(tree->GetVariable<platform::bt::SharedGameObject>("Attacker")->Value().get(), hero_->gameObject());
  EXPECT_EQ(tree->GetVariable<platform::bt::SharedInt>("Taken")->Value(), 7);
  // The hit enemy hears its own alert, so it is both sender and receiver.
  EXPECT_EQ(tree->GetVariable<platform::bt::SharedGameObject>("Sender")->Value().get(), go);
  EXPECT_EQ(enemy->health, 43);
}

}  // namespace
}  // namespace qv
