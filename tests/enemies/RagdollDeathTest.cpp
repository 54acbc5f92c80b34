// A classic enemy's death as a ragdoll: what the body gives up, how the rig is
// thrown for each way of dying, the kinds that die without one, what the
// death must leave of the body, and where the last boss is filmed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "enemies/Boss.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "player/EnemyTrigger.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerInstance.h"
#include "player/Projectile.h"
#include "player/RagDollController.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using platform::Vector3;

// The physics step in seconds, over which a single push acts. It is not the frame time, which is
// 1/60 s, so the velocity check must use this value.
constexpr float kFixedStep = 0.02f;

// A throw with no spread and no lift, so the push shows in the velocity.
RagdollForceSettings Push(float length) {
  // Equal lower and upper ends leave a random draw only one result, which makes the throw exact
  // enough to compare with a formula.
  RagdollForceSettings f;
  f.directionalForce = MinMaxFloat(length, length);
  f.yForce = MinMaxFloat(0, 0);
  return f;
}

// The fixture joins a registry, a living hero and the walker template. Tests kill enemies through
// DoDamage or Hit and then step the scene, since part of what a death does is seen only after some
// frames.
class RagdollDeathTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry_->links.FirstRunCompleted = [] { return true; };
    registry_->links.CoinMultiplier = [] { return 3.0f; };
    // The lambda reads hero_ when called, so it can be set before the hero is made on the next
    // line.
    registry_->links.Hero = [this] { return hero_; };
    hero_ = scene().CreateGameObject("Hero")->AddComponent<PlayerInstance>();
    hero_->isAlive = true;
    // The hero stands well away from the places where the tests put enemies, out of the way of the
    // thrown bodies.
    hero_->transform()->SetPosition({0, 0, -20});
  }
  void TearDown() override { platform::Resources::SetRoot({}); }

  // The authored walker, with an animation controller as a rigged kind has.
  Enemy* Walker(Vector3 at) {
    platform::GameObject* go = scene().Instantiate(*platform::Resources::LoadTemplate("Enemies/Enemy"), at,
                                                   platform::Quaternion::identity());
    auto* enemy = go->GetComponent<Enemy>();
    enemy->animator.Reset(go->AddComponent<platform::Animator>());
    RagDollController* ragdoll = enemy->ragDollController.get();
    // The three ways of dying get different forces, so the speed of the ragdoll tells which
    // setting was used.
    ragdoll->settings.projectileForce = Push(100);
    ragdoll->settings.collisionForce = Push(200);
    ragdoll->settings.explosionForce = Push(300);
    // Its hat flies off on its own; here it would only knock the body.
    for (auto& prop : enemy->droppablePropsList) scene().Destroy(prop->gameObject(), true);
    // The props were destroyed just above, so their references are dropped before the enemy is
    // initialised and can't be reached at its death.
    enemy->droppablePropsList.clear();
    registry_->AddAndInitializeEnemy(enemy);
    return enemy;
  }

  EnemyController* registry_ = nullptr;
  PlayerInstance* hero_ = nullptr;
};

// This walks the real template folder, so a new enemy file is checked without being listed here.
TEST_F(RagdollDeathTest, EveryEnemyTemplateThatAsksForARagdollCarriesADormantRig) {
  int rigged = 0;
  for (const auto& file : fs::directory_iterator(fs::path(GATERUN_SOURCE_DIR) / "content/resources/Enemies")) {
    if (file.path().extension() != ".json") continue;
    const std::string name = "Enemies/" + file.path().stem().string();
    platform::GameObject* copy = scene().Instantiate(*platform::Resources::LoadTemplate(name));
    auto* enemy = copy->GetComponent<EnemyBase>();
    // The folder also holds templates that are not enemies, such as bullets and grenades, and an
    // enemy may do without a ragdoll. Both are passed over.
    if (!enemy || !enemy->useRagdoll) continue;
    ++rigged;
    RagDollController* ragdoll = enemy->ragDollController.get();
    ASSERT_NE(ragdoll, nullptr) << name;
    ASSERT_FALSE(ragdoll->bones.empty()) << name;
    EXPECT_TRUE(ragdoll->zoomFocus) << name;
    EXPECT_EQ(ragdoll->enemyType, enemy->type) << name;
    for (const auto& bone : ragdoll->bones) {
      ASSERT_TRUE(bone) << name;
      EXPECT_TRUE(bone->isKinematic()) << name << ": limbs follow the body while it lives";
      EXPECT_EQ(bone->gameObject()->layer(), RagDollController::kRagdollLayer) << name;
      EXPECT_TRUE(bone->transform()->IsChildOf(&copy->transform())) << name << ": cleared with the enemy";
    }
    // The rig needs one collider for each bone; a mismatch would leave a limb that can't collide
    // or a collider without a body.
    ASSERT_EQ(ragdoll->colliders.size(), ragdoll->bones.size()) << name;
    for (const auto& c : ragdoll->colliders) {
      ASSERT_TRUE(c) << name;
      EXPECT_FALSE(c->enabled()) << name << ": no limb collides while the enemy lives";
    }
  }
  // The count guards against an empty pass: if the loop skipped every file, none of the checks
  // above would have run.
  EXPECT_GE(rigged, 24) << "every classic kind, the boss and every tree kind";
}

// Each case kills a fresh walker in one way, checks what must be true at once, then steps and
// checks what is left of the body and how fast a limb flies.
TEST_F(RagdollDeathTest, TheKillingHitThrowsTheRagdollAndTheBodyGivesUpWhatMadeItAlive) {
  enum class By { Shot, Explosion, Collision, Nothing };
  struct Case {
    const char* name;
    By by;
    Vector3 enemyAt;
    float push;     // the settings' force for that way of dying
    Vector3 along;  // the horizontal direction of the throw
  };
  // The shot flies along +x; the blows come from the origin.
  const Case cases[] = {
      {"shot", By::Shot, {0, 0, 4}, 100, {1, 0, 0}},
      {"explosion", By::Explosion, {3, 0, 4}, 300, {0.6f, 0, 0.8f}},
      {"collision", By::Collision, {0, 0, 5}, 200, {0, 0, 1}},
      {"no source: pushed from the origin", By::Nothing, {-5, 0, 0}, 200, {-1, 0, 0}},
  };
  // The blast object stays at the origin, so the throw points from there to the enemy. For (3, 0,
  // 4), at a distance of 5, that is (0.6, 0, 0.8).
  platform::GameObject* blast = scene().CreateGameObject("Blast");
  std::vector<EnemyBase*> died;
  registry_->OnEnemyDied.AddListener([&](EnemyBase* e) { died.push_back(e); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enemy* enemy = Walker(c.enemyAt);
    platform::GameObject* body = enemy->gameObject();
    const platform::Ref<platform::GameObject> bodyRef(body);
    const platform::Ref<platform::Collider> own(body->GetComponent<platform::Collider>());
    const platform::Ref<platform::GameObject> trigger(body->GetComponentInChildren<EnemyTrigger>()->gameObject());
    const platform::Ref<platform::Animator> animator(enemy->animator.get());
    const platform::Ref<platform::NavMeshAgent> agent(enemy->navMeshAgent.get());
    // The parts must exist before the death, or finding them gone afterwards would mean nothing.
    ASSERT_TRUE(own && trigger && animator && agent);
    RagDollController* ragdoll = enemy->ragDollController.get();
    const BigValue worth = enemy->droppedCurrency;
    EXPECT_TRUE(worth == BigValue(30)) << "10 coins at a multiplier of 3";
    died.clear();

    // The shot starts at x = -5 on the line z = 4, where its enemy stands. Its damage kills at
    // once, and with no critical chance the result isn't random.
    Projectile shot({-5, 1, 4}, {1, 0, 0});
    shot.damage = 1000;
    shot.critChance = 0;
    shot.knockBack = 1;
    // The last argument of DoDamage tells an explosion (true) from other harm (false), which
    // selects between the forces 300 and 200. Without a source the collision force is used too.
    switch (c.by) {
      case By::Shot: enemy->Hit(nullptr, shot, c.enemyAt); break;
      case By::Explosion: enemy->DoDamage(1000, blast, true); break;
      case By::Collision: enemy->DoDamage(1000, blast, false); break;
      case By::Nothing: enemy->DoDamage(1000, nullptr, false); break;
    }
    // The list must hold this enemy exactly once, and already now: the death is announced within
    // the killing call, before any frame passes.
    EXPECT_EQ(died, std::vector<EnemyBase*>{enemy});
    EXPECT_FALSE(enemy->enabled());
    EXPECT_TRUE(ragdoll->worthCurrency == worth) << "the ragdoll keeps the worth for the treasure";
    EXPECT_EQ(body->layer(), RagDollController::kRagdollLayer);
    // Three frames last 0.05 s, enough for two physics steps of 0.02 s. The push must act in only
    // one of them, or the speed below would come out too high.
    Step(3);
    ASSERT_TRUE(bodyRef) << "the body stays as a ragdoll";
    EXPECT_FALSE(own);
    EXPECT_FALSE(trigger);
    EXPECT_FALSE(animator);
    EXPECT_FALSE(agent);
    for (const auto& collider : ragdoll->colliders) EXPECT_TRUE(collider->enabled());
    platform::Rigidbody* limb = ragdoll->bones[0].get();
    ASSERT_FALSE(limb->isKinematic());
    // One step's push: force / mass x step, then it flies on unchanged.
    Vector3 v = limb->velocity();
    v.y = 0;
    // For a mass of 2, a force of 100 would give 100 / 2 x 0.02 = 1. The vertical part is left out
    // because gravity keeps changing it.
    const float expected = c.push / limb->mass() * kFixedStep;
    EXPECT_NEAR(v.magnitude(), expected, 0.02f * expected);
    // A dot product of 0.999 between unit vectors allows the throw to stray by about 2.5 degrees.
    EXPECT_GT(Vector3::Dot(v.normalized(), c.along), 0.999f);
    EXPECT_LT(limb->velocity().y, 0) << "it falls";
  }
}

// Two ways to die without a rig differ: an enemy that asks for no ragdoll goes at once, while one
// that asks but has none must still leave a body for a while.
TEST_F(RagdollDeathTest, KindsWithoutARagdollAreRemovedAtOnceAndAMissingRigTipsOver) {
  Enemy* plain = Walker({0, 0, 0});
  plain->useRagdoll = false;
  const platform::Ref<Enemy> plainRef(plain);
  plain->DoDamage(1000, nullptr, false);
  Step();
  EXPECT_FALSE(plainRef) << "removed at once";

  Enemy* rigless = Walker({4, 0, 0});
  // Only the rig is taken away and useRagdoll stays as it was, so the death has to notice the
  // missing rig by itself.
  rigless->ragDollController.Reset();
  const platform::Ref<Enemy> riglessRef(rigless);
  const platform::Quaternion standing = rigless->transform()->rotation();
  rigless->DoDamage(1000, nullptr, false);
  EXPECT_TRUE(log_.Contains("has no ragdoll; it tips over instead"));
  StepSeconds(0.5);
  Step();
  ASSERT_TRUE(riglessRef);
  // The dot product of two rotations is the cosine of half the angle between them. Below 0.8 means
  // a tilt of more than about 74 degrees; lying flat, at 90, gives about 0.71.
  EXPECT_LT(platform::Quaternion::Dot(rigless->transform()->rotation(), standing), 0.8f) << "it lies down";
  // This is six seconds of frames on top of the half second already waited.
  Step(60 * 6);
  EXPECT_FALSE(riglessRef) << "cleared after a few seconds";
}

TEST_F(RagdollDeathTest, ACutShortFlashAndATriggerOnTheBodyDoNotSpoilTheRagdoll) {
  // A flash cut short by the death: the body keeps its own look, not the hit colour.
  Enemy* flashed = Walker({6, 0, 0});
  // With the death material switched off, the body's own material is the only right look
  // afterwards.
  flashed->changeMaterialOnDeath = false;
  flashed->onHitSettings.hitMaterial = std::make_shared<platform::Material>();
  flashed->onHitSettings.duration = 1;
  platform::Renderer* look = flashed->enemyRenderers[0].get();
  // The material is read before the flash starts, since during the flash the renderer shows the
  // hit material.
  const std::shared_ptr<platform::Material> own = look->sharedMaterial();
  flashed->HitFlash();
  ASSERT_EQ(look->sharedMaterial(), flashed->onHitSettings.hitMaterial);
  flashed->DoDamage(1000, nullptr, false);
  // The flash would last one second, so 1.5 s also covers a restore or a recolouring that comes
  // late.
  Step(90);
  EXPECT_EQ(look->sharedMaterial(), own);

  // A hit trigger on the enemy's own object goes alone; the body stays.
  Enemy* selfTriggered = Walker({-6, 0, 0});
  selfTriggered->gameObject()->AddComponent<EnemyTrigger>()->enemy.Reset(selfTriggered);
  // The template's triggers on child objects are removed, which leaves the one on the body as the
  // only trigger the death has to deal with.
  for (EnemyTrigger* t : selfTriggered->gameObject()->GetComponentsInChildren<EnemyTrigger>())
    if (t->gameObject() != selfTriggered->gameObject()) scene().Destroy(t->gameObject(), true);
  const platform::Ref<Enemy> selfRef(selfTriggered);
  selfTriggered->DoDamage(1000, nullptr, false);
  Step();
  ASSERT_TRUE(selfRef);
  // The component must be gone while its object remains. Destroying the trigger's whole object,
  // which is right for a child, would take the body along here.
  EXPECT_EQ(selfTriggered->gameObject()->GetComponent<EnemyTrigger>(), nullptr);
}

// The look is checked twice, right after the killing hit and again half a second later, so that a
// change made by the ragdoll would also show.
TEST_F(RagdollDeathTest, TheDeadTakeTheirDeathLookAndTheirDustSettles) {
  const auto dead = std::make_shared<platform::Material>();
  const auto swapped = std::make_shared<platform::Material>();
  enum class Look { Own, Dead, Swapped };
  struct Case {
    const char* what;
    bool changeMaterial, useSwapper, withSwapper;
    Look look;
  };
  // A death material is set in every case, so the flags alone decide. In the last row the request
  // for a swap wins over that material even though no swap is prepared, and the enemy keeps its
  // own look.
  const Case cases[] = {
      {"the death material", true, false, false, Look::Dead},
      {"no change asked for", false, false, false, Look::Own},
      {"the prepared swap", true, true, true, Look::Swapped},
      {"a swap asked for with none prepared", true, true, false, Look::Own},
  };
  float x = -9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The walkers are placed 3 apart, at x = -6, -3, 0 and 3, because the earlier bodies are still
    // lying in the scene.
    Enemy* enemy = Walker({x += 3, 0, 8});
    ASSERT_TRUE(enemy->dustClouds) << "the walker kicks up dust";
    EXPECT_TRUE(enemy->dustClouds->emission.enabled);
    platform::Renderer* look = enemy->enemyRenderers[0].get();
    const std::shared_ptr<platform::Material> own = look->sharedMaterial();
    enemy->changeMaterialOnDeath = c.changeMaterial;
    enemy->overrideDeathMaterial = true;
    enemy->deathMaterial = dead;
    enemy->useDeathMaterialSwapper = c.useSwapper;
    if (c.withSwapper) enemy->deathMaterialSwapper = MaterialSwapper{{MaterialSwapData{platform::Ref<platform::Renderer>(look), {swapped}}}};
    enemy->DoDamage(1000, nullptr, false);
    // No frame has run yet, so the dust must be stopped by the death itself and not by a later
    // update.
    EXPECT_FALSE(enemy->dustClouds->emission.enabled) << "no more dust from the dead";
    const std::shared_ptr<platform::Material> expected =
        c.look == Look::Dead ? dead : c.look == Look::Swapped ? swapped : own;
    EXPECT_EQ(look->sharedMaterial(), expected);
    Step(30);
    EXPECT_EQ(look->sharedMaterial(), expected) << "and keeps it as a ragdoll";
  }
}

// The camera link is replaced by one that notes where it was pointed and finishes at once, so no
// real camera is needed.
TEST_F(RagdollDeathTest, TheLastBossIsFilmedAtItsRagdollsFocus) {
  std::vector<Vector3> focus;
  registry_->links.BossDeathCamera = [&](Vector3 at, Vector3) -> platform::Routine {
    focus.push_back(at);
    co_return;
  };
  platform::GameObject* go = scene().Instantiate(*platform::Resources::LoadTemplate("Enemies/Boss"), {2, 0, 3},
                                                 platform::Quaternion::identity());
  auto* boss = go->GetComponent<Boss>();
  ASSERT_TRUE(boss->ragDollController && boss->ragDollController->zoomFocus);
  registry_->AddAndInitializeEnemy(boss);
  // The focus is read before the death, because it is part of the rig and moves with it once the
  // boss falls.
  const Vector3 expected = boss->ragDollController->zoomFocus->position();
  // If the focus lay at the boss's own position, filming the feet by mistake would pass the final
  // check as well.
  ASSERT_GT((expected - boss->GetPosition()).magnitude(), 0.5f) << "the focus sits in the body, above its feet";
  boss->DoDamage(100000, nullptr, false);
  Step();
  // The boss must be filmed exactly once, and the next line needs that entry to exist.
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_LT((focus[0] - expected).magnitude(), 1e-4f);
}

}  // namespace
}  // namespace qv
