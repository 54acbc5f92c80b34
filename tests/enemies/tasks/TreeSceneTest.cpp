// A tree on an enemy in a running scene, stepped frame by frame by its
// BehaviorTree component: it spots the real hero through the physics world
// only in front of it, and its touch attack goes through the hero's own damage
// intake (hit cooldown included). When the hero steps behind it, it stops.
#include <filesystem>

#include "platform/assets/Resources.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/bt/TreeAsset.h"
#include "platform/serial/Json.h"
#include "player/PlayerInstance.h"
#include "TaskFixture.h"

namespace qv::tasktest {
namespace {

class TreeSceneTest : public TaskTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
  }
  void TearDown() override { platform::Resources::SetRoot({}); }
};

TEST_F(TreeSceneTest, AnEnemyTreeSeesTheHeroInFrontAndHurtsItThroughItsIntake) {
  platform::GameObject* heroObject = scene().Instantiate(*platform::Resources::LoadTemplate("Player/Hero"),
                                                         {0, 0, 5}, platform::Quaternion::identity());
  auto* hero = heroObject->GetComponent<PlayerInstance>();
  ASSERT_NE(hero, nullptr);
  hero->Initialize(hub_);
  hero->maxHealth = hero->health = 100;
  hero->isAlive = true;

  platform::GameObject* enemy = scene().CreateGameObject("Spiker");
  auto asset = bt::TreeAsset::FromJson(platform::serial::Json::parse(R"({
    "variables": [{"name": "Target", "type": "SharedGameObject"}],
    "root": {"task": "Sequence", "children": [
      {"task": "DetectTarget", "fields": {"visionLayer": 2048, "lineOfSightLayer": 3072, "visionDepth": 8,
                                          "visionAngle": 90, "requireLineOfSight": true,
                                          "storeTarget": {"var": "Target"}}},
      {"task": "DealDamage", "fields": {"target": {"var": "Target"}, "baseDamage": 6}},
      {"task": "Wait", "fields": {"waitTime": 0.25}}]}
  })"),
                                       "Spiker");
  platform::serial::ReadContext ctx("Spiker");
  auto* behaviour = enemy->AddComponent<platform::BehaviorTree>();
  behaviour->SetTree(asset->Instantiate(ctx));
  ASSERT_FALSE(ctx.HasErrors());
  behaviour->EnableBehavior();

  Step(2);
  EXPECT_EQ(hero->health, 94) << "seen in front and touched once";
  Step(60);
  EXPECT_LT(hero->health, 94) << "the tree goes round again";
  EXPECT_GE(hero->health, 100 - 6 * 5) << "no faster than its wait and the hero's hit cooldown allow";

  // Behind the enemy the view cone hides the hero.
  heroObject->transform().SetPosition({0, 0, -5});
  Step(2);
  const int behind = hero->health;
  Step(90);
  EXPECT_EQ(hero->health, behind);
}

}  // namespace
}  // namespace qv::tasktest
