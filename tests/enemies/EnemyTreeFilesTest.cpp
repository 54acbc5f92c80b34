// The game's tree enemy templates with their tree files, as a floor makes
// them: each kind runs on the tree enemy, its tree finds the parts it names
// on its own copy (hands, looks, the templates it throws and spawns), and no
// tree lets go of its event handlers between two of its rounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "enemies/NewEnemy.h"
#include "enemies/tasks/SharedVariables.h"
#include "enemies/tasks/WeaponVariables.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/SceneFixture.h"

namespace {

namespace bt = platform::bt;

const char* const kTreeKinds[] = {"BatEnemy",       "DrifterEnemy",       "DualWieldEnemy",    "FireworkEnemy",
                                  "GrenadeLobberEnemy", "GrenadeMultiEnemy", "HealerEnemy",    "LittlePackEnemy",
                                  "MadRangedEnemy", "PackEnemy",          "PhantomEnemy",      "RangedEnemy",
                                  "ShieldEnemy",    "ShotgunEnemy",       "TriGrenadeEnemy"};

class EnemyTreeFiles : public testsupport::SceneTest {
 protected:
  EnemyTreeFiles() : previous_(platform::content::Root()) {
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    bt::TreeAsset::ClearCache();  // trees read from another test's content
  }
  ~EnemyTreeFiles() override {
    bt::TreeAsset::ClearCache();
    platform::content::SetRoot(previous_);
  }
  // A copy of the kind's template, as a floor places it (not yet initialised).
  qv::NewEnemy* Copy(const std::string& kind) {
    platform::GameObject* t = platform::Resources::LoadTemplate("Enemies/" + kind);
    if (!t) return nullptr;
    return scene().Instantiate(*t)->GetComponent<qv::NewEnemy>();
  }

 private:
  std::filesystem::path previous_;
};

TEST_F(EnemyTreeFiles, EachTreeKindIsATreeEnemyWhoseTreeFindsItsOwnParts) {
  for (const char* kind : kTreeKinds) {
    SCOPED_TRACE(kind);
    log_.Clear();
    qv::NewEnemy* enemy = Copy(kind);
    ASSERT_TRUE(enemy) << "the template holds no tree enemy";
    ASSERT_TRUE(enemy->BehaviorTree());
    bt::Tree* tree = enemy->BehaviorTree()->GetTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0) << (log_.lines().empty() ? "" : log_.lines()[0].text);
    EXPECT_FALSE(enemy->BehaviorTree()->IsRunning()) << "the tree waits for the enemy's initialisation";
    // A hand is this copy's own hand, not the template's or another copy's.
    if (auto hand = tree->GetVariable<bt::SharedTransform>("Hand")) {
      ASSERT_TRUE(hand->Value());
      EXPECT_EQ(hand->Value()->gameObject()->transform().parent(), enemy->transform());
    }
    if (auto marker = tree->GetVariable<qv::SharedImpactIndicator>("IndicatorPrefab")) {
      EXPECT_TRUE(marker->Value()) << "the ground-marker template";
    }
    if (auto minion = tree->GetVariable<qv::SharedEnemy>("MinionPrefab")) {
      ASSERT_TRUE(minion->Value()) << "the minion template";
      EXPECT_EQ(minion->Value()->type, qv::EnemyType::LittlePackEnemy);
    }
    if (auto look = tree->GetVariable<bt::SharedGameObjectList>("ShieldLook")) {
      ASSERT_EQ(look->Value().size(), 1u);
      ASSERT_TRUE(look->Value()[0]);
      EXPECT_EQ(look->Value()[0]->name(), "Shield");
    }
  }
}

TEST_F(EnemyTreeFiles, NoTreeDropsItsDeathHandlerBetweenItsRounds) {
  for (const char* kind : kTreeKinds) {
    SCOPED_TRACE(kind);
    qv::NewEnemy* enemy = Copy(kind);
    ASSERT_TRUE(enemy);
    platform::BehaviorTree* tree = enemy->BehaviorTree();
    ASSERT_TRUE(tree);
    tree->EnableBehavior();
    // Not initialised, the enemy is not alive: every round ends at once, so
    // between two frames the tree is between two rounds. Its death handler
    // stays registered there; a death sent then is heard.
    for (int round = 0; round < 4; ++round) {
      Step();
      EXPECT_EQ(tree->GetTree()->HandlerCount(), 1u) << "round " << round;
    }
    EXPECT_EQ((tree->SendEvent<platform::GameObject*, const qv::Projectile*, bool>("OnDeathEvent", nullptr, nullptr,
                                                                                    false)),
              1);
    Step(2);  // the tree plays the death it heard, with no game around it
  }
}

}  // namespace
