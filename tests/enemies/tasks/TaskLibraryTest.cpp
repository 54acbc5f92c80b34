// Trees name the library's tasks by class name: every family is registered
// with the game's components, and a tree file binds their fields by name.
#include <gtest/gtest.h>

#include "platform/bt/TaskRegistry.h"
#include "platform/bt/TreeAsset.h"
#include "platform/serial/Json.h"
#include "TaskFixture.h"

namespace qv::tasktest {
namespace {

class TaskLibraryTest : public TaskTest {};

TEST_F(TaskLibraryTest, EveryTaskIsRegisteredUnderItsClassName) {
  const char* names[] = {
      // damage, healing and spawning
      "DealDamage", "DealDamageMulti", "HealDamage", "HealDamageMulti", "HealInSphere", "InstaKill",
      "KnockbackSelf", "ToggleKnockback", "ApplyHealthMultiplier", "AlertNearbyEnemies", "DropCurrency",
      "DropHealth", "DropProps", "SpawnGameObjectsWithExplosion", "SpawnParticlesLinearAttractor",
      // indicators and popups
      "ShowDamagePopup", "GetDamagePopupColor", "ToggleAimIndicator", "UpdateAimIndicator",
      "ToggleImpactIndicator", "GetImpactIndicator", "DestroyImpactIndicators", "GetNewHealthbar",
      "RemoveHealthbar", "UpdateHealtbar", "SetupBossHealthbar",
      // movement and navigation
      "CalculateAndSetPath", "SetRigidbodyDestination", "GetRigidbodyDistanceRemaining", "UpdateNavMeshAgent",
      "ToggleNavMeshAgent", "GetNavMeshAgentVelocity", "SampleNavMeshPosition", "RandomPositionAroundOrigin",
      "GetRandomPointInLevel", "ClampVector3ToLevelBounds", "ScalePositionToBounds", "DoFlight", "TweenJump",
      "TweenMove", "TweenRotate", "LookAtHorizontal", "TiltForward", "GetPositionInFront",
      "AddRandomCircularOffset", "GetTargetDirection", "GetRotationVector",
      // perception and conditions
      "DetectTarget", "CheckBoxInFront", "CheckConeInFront", "CheckSphereInFront", "TargetInRange",
      "IsEnemyAlive", "IsValid", "GetActiveEnemyCount", "SetPackLeader", "ToleranceCounter",
      "DistanceToGameObject", "DistanceToTransform",
      // values, objects and feedback
      "Add", "Multiply", "MultiplyFloatInt", "Divide", "IntToFloat", "FloorToInt", "ModifyVector3",
      "Vector3Operation", "Evaluate", "FlipBool", "GetVector3FromList", "EnableGameObjects",
      "DisableGameObjects", "GameObjectListSetActive", "PlayHaptic", "PlayParticles", "PlaySFX",
      "PlayScreenShake", "StopAudio", "SetPitch", "WaitForAnimation", "Wait",
  };
  for (const char* name : names) EXPECT_NE(bt::TaskRegistry::Global().Find(name), nullptr) << name;
}

TEST_F(TaskLibraryTest, ATreeFileBindsTheTasksFieldsToItsVariables) {
  platform::GameObject* enemy = scene().CreateGameObject("Enemy");
  platform::GameObject* hero = scene().CreateGameObject("Hero");
  hero->transform().SetPosition({0, 0, 6});
  auto asset = bt::TreeAsset::FromJson(platform::serial::Json::parse(R"({
    "variables": [{"name": "Target", "type": "SharedGameObject"},
                  {"name": "Distance", "type": "SharedFloat"},
                  {"name": "Near", "type": "SharedBool"}],
    "root": {"task": "Sequence", "children": [
      {"task": "IsValid", "fields": {"object": {"var": "Target"}}},
      {"task": "DistanceToGameObject", "fields": {"targetGameObject": {"var": "Target"},
                                                  "storeResult": {"var": "Distance"}}},
      {"task": "TargetInRange", "fields": {"target": {"var": "Target"}, "range": 8}},
      {"task": "FlipBool", "fields": {"input": false, "storeFlippedResult": {"var": "Near"}}}]}
  })"),
                                       "Test");
  platform::serial::ReadContext ctx("Test");
  tree_ = asset->Instantiate(ctx);
  ASSERT_TRUE(tree_);
  EXPECT_FALSE(ctx.HasErrors());
  tree_->SetHolder(enemy);
  // Nothing to look at yet: the validity test stops the sequence.
  EXPECT_EQ(Tick(), bt::TaskStatus::Failure);
  EXPECT_FALSE(Read<bt::SharedBool>("Near"));
  tree_->GetVariable<bt::SharedGameObject>("Target")->SetValue(platform::Ref<platform::GameObject>(hero));
  EXPECT_EQ(Tick(), bt::TaskStatus::Success);
  EXPECT_FLOAT_EQ(Read<bt::SharedFloat>("Distance"), 6);
  EXPECT_TRUE(Read<bt::SharedBool>("Near"));
  // A destroyed hero reads as nothing again.
  scene().Destroy(hero);
  Step();
  EXPECT_EQ(Tick(), bt::TaskStatus::Failure);
}

}  // namespace
}  // namespace qv::tasktest
