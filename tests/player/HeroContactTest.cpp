// Enemy bodies touching the authored hero through the physics contact of its
// hit collider: each family is pushed off, only a classic body with contact
// damage hurts, the hit flashes the model, and thorns answer the blows the
// hero takes and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "player/HeroUpgrades.h"
#include "player/IDamageable.h"
#include "player/PlayerInstance.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using platform::Vector3;

// A tree-driven enemy's body: it is hurt only through the damage contract.
class TreeBody : public EnemyBase, public IDamageable {
  PLATFORM_COMPONENT(TreeBody)
 public:
  // Goes up on each of the two ReceiveHit calls and on TakeDamage, none of which lowers health, so
  // a test reads blows here and not from the health.
  int blows = 0;
  // Hands out the object itself as its damage contract, so a caller that asks an EnemyBase for it
  // ends in the counting overrides below.
  IDamageable* Damageable() override { return this; }
  int CurrentHealth() const override { return health; }
  int MaxHealth() const override { return maxHealth; }
  bool IsAlive() const override { return alive; }
  void ReceiveHitProjectile(ProjectileBase*, const Projectile&) override { ++blows; }
  void ReceiveHitOther(platform::GameObject*, platform::GameObject*, Damage) override { ++blows; }
  void TakeDamage(Damage) override { ++blows; }
  void Heal(Damage) override {}
  void Die() override {}
  template <class V>
  void Fields(V& v) {
    // Only the base's fields are visited; blows stays out of the visit.
    EnemyBase::Fields(v);
  }
};

class HeroContact : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::ComponentRegistry::Templates().Add<TreeBody>("TreeBody");
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry_->links.FirstRunCompleted = [] { return true; };
    // Reads hero_ when it is called, so the link can be set before the hero exists and yields null
    // until then.
    registry_->links.Hero = [this] { return hero_; };
    platform::GameObject* go = scene().Instantiate(*platform::Resources::LoadTemplate("Player/Hero"),
                                                   Vector3{0, 0, 0}, platform::Quaternion::identity());
    hero_ = go->GetComponent<PlayerInstance>();
    // There is no game controller here, so the health and the shot damage are set by hand below.
    hero_->Initialize(static_cast<GameController*>(nullptr));
    hero_->SetHealth(1000, 1000);
    upgrades_ = go->GetComponent<HeroUpgrades>();
    // A fixed 40, from which the thorns test derives its 20 per blow.
    upgrades_->links.CurrentShotDamage = [] { return 40; };
  }
  void TearDown() override { platform::Resources::SetRoot({}); }

  // The authored walker pressed against the hero's front.
  Enemy* Walker(int contactDamage) {
    platform::GameObject* go = scene().Instantiate(*platform::Resources::LoadTemplate("Enemies/Enemy"),
                                                   Vector3{0, 0, 0.8f}, platform::Quaternion::identity());
    auto* enemy = go->GetComponent<Enemy>();
    // Initialized first and adjusted afterwards, so that nothing the initialization assigns can
    // replace the test's contact damage and health.
    registry_->AddAndInitializeEnemy(enemy);
    enemy->collisionDamage = contactDamage;
    // Far more than the thorns can take off in a test, so the walker never dies and drops out of
    // the contact.
    enemy->health = enemy->maxHealth = 100000;
    return enemy;
  }

  // Built by hand and never passed to registry_, unlike the walker, so the rigidbody reference and
  // the alive flag are filled in here.
  TreeBody* Tree() {
    platform::GameObject* go = scene().CreateGameObject("TreeEnemy");
    go->SetLayer(12);
    go->transform().SetPosition({0, 0, 0.8f});
    auto* body = go->AddComponent<platform::Rigidbody>();
    // Kinematic and without gravity: the scene has no floor, and the body has to stay at the
    // hero's height.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* shape = go->AddComponent<platform::CapsuleCollider>();
    shape->SetCenter({0, 0.9f, 0});
    auto* tree = go->AddComponent<TreeBody>();
    tree->rigidbody.Reset(body);
    tree->alive = true;
    return tree;
  }

  EnemyController* registry_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  HeroUpgrades* upgrades_ = nullptr;
};

TEST_F(HeroContact, EachFamilyIsPushedOffTheHeroAndOnlyAClassicBodyWithContactDamageHurts) {
  enum class Kind { Classic, Tree };
  struct Case {
    const char* what;
    Kind kind;
    int contactDamage;
    int healthAfter;
  };
  // The hero starts each case at 1000, so a contact damage of 10 leaves 990 and the other two rows
  // leave it untouched.
  const Case cases[] = {
      {"a classic body with contact damage", Kind::Classic, 10, 990},
      {"a classic body without", Kind::Classic, 0, 1000},
      {"a tree-driven body", Kind::Tree, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hero is shared by all cases. A cooldown left from the last blow would swallow this
    // contact and make a harmful body look harmless.
    hero_->SetHealth(1000, 1000);
    hero_->currentHitCooldown = 0;
    EnemyBase* enemy = c.kind == Kind::Classic ? static_cast<EnemyBase*>(Walker(c.contactDamage)) : Tree();
    Step(3);
    EXPECT_EQ(hero_->health, c.healthAfter);
    // The enemy stands at z 0.8 and the hero at 0, so away from the hero means a positive z.
    EXPECT_GT(enemy->knockBackVelocity.z, 0) << "pushed away from the hero";
    EXPECT_EQ(hero_->renderers.front()->HasPropertyBlock(), c.healthAfter < 1000) << "only a blow taken flashes";
    // Null for the walker, which skips the check; only the tree body counts its blows.
    if (auto* tree = dynamic_cast<TreeBody*>(enemy)) {
      EXPECT_EQ(tree->blows, 0) << "the hero has no thorns yet";
    }
    // Destroyed before the next case, or two bodies would press on the hero at once.
    scene().Destroy(enemy->gameObject());
    Step(30);  // past the flash and the cooldown
  }
}

TEST_F(HeroContact, ThornsAnswerEachBlowTakenAndNoContactTheHeroIgnores) {
  auto thorns = std::make_shared<ThornUpgrade>();
  upgrades_->AddHitUpgrade(thorns);
  Enemy* walker = Walker(10);
  walker->knockbackSensitivity = 0;  // it stays on the hero
  std::vector<int> struck;
  // Thorns reach the walker as hits, so this list holds one entry for each answer, with its
  // damage.
  walker->OnHit.AddListener([&](int damage) { struck.push_back(damage); });

  // 1.2 s pressed on the hero: a blow at once and one after each half-second cooldown.
  for (int frame = 0; frame < 72; ++frame) Step();
  // Blows fall at about 0, 0.5 and 1.0 s; the next would be due at 1.5 s, after the 1.2 s have run
  // out.
  EXPECT_EQ(hero_->health, 1000 - 3 * 10);
  EXPECT_EQ(struck, (std::vector<int>{20, 20, 20})) << "half of the shot damage of 40, once per blow";

  // Blocked by the bubble and ignored while invincible: no blow, no thorns.
  for (bool bubble : {true, false}) {
    SCOPED_TRACE(bubble ? "bubble" : "invincible");
    // Each pass turns one protection on and the other off, so neither can cover for the other.
    hero_->bubbleShieldActive = bubble;
    hero_->Invincible(!bubble);
    struck.clear();
    const int health = hero_->health;
    // One second is twice the cooldown, so an unprotected hero would be hit within it even if a
    // cooldown had just begun.
    for (int frame = 0; frame < 60; ++frame) Step();
    EXPECT_EQ(hero_->health, health);
    EXPECT_TRUE(struck.empty());
  }
}

}  // namespace
}  // namespace qv
