// The hero's side of the in-run upgrades: health, DieHard and Fury edges,
// thorns, zaps, shells, the bubble shield and collateral damage, and the call
// through which each enemy family takes the hero's blows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "enemies/EnemyBase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "player/HeroUpgrades.h"
#include "player/IDamageable.h"
#include "player/PlayerInstance.h"
#include "player/UpgradeSettings.h"
#include "support/SceneFixture.h"

namespace {

using qv::UpgradeType;

// Records each blow in place of losing health, so one enemy can be struck repeatedly. It does not
// override Damageable and so stands for the family that is hit through DoDamage.
class StruckEnemy : public qv::EnemyBase {
  PLATFORM_COMPONENT(StruckEnemy)
 public:
  std::vector<std::pair<int, bool>> hits;  // (damage, fromExplosion)
  std::vector<platform::GameObject*> from;
  void DoDamage(int damage, platform::GameObject* source, bool fromExplosion) override {
    // Both lists grow together, so hits[i] and from[i] describe the same blow.
    hits.emplace_back(damage, fromExplosion);
    from.push_back(source);
  }
  template <class V>
  void Fields(V& v) {
    // Only the base's fields are visited; the recorded blows are left out.
    EnemyBase::Fields(v);
  }
};

// A tree-driven enemy: it takes the hero's blows through the damage contract only.
class TreeEnemy : public qv::EnemyBase, public qv::IDamageable {
  PLATFORM_COMPONENT(TreeEnemy)
 public:
  struct Blow {
    platform::GameObject* instigator;
    platform::GameObject* hitObject;
    qv::Damage damage;
  };
  std::vector<Blow> blows;
  int classicCalls = 0;
  // Returning itself here is what marks this enemy as taking blows through the contract and not
  // through DoDamage.
  qv::IDamageable* Damageable() override { return this; }
  // Counts blows that arrive by the wrong route; the tests expect it to stay at 0.
  void DoDamage(int, platform::GameObject*, bool) override { ++classicCalls; }
  int CurrentHealth() const override { return health; }
  int MaxHealth() const override { return maxHealth; }
  bool IsAlive() const override { return alive; }
  void ReceiveHitProjectile(qv::ProjectileBase*, const qv::Projectile&) override {}
  void ReceiveHitOther(platform::GameObject* instigator, platform::GameObject* hitObject, qv::Damage d) override {
    // The damage is stored by value, so amount and flags can be checked after the strike has
    // returned.
    blows.push_back({instigator, hitObject, d});
  }
  void TakeDamage(qv::Damage) override {}
  void Heal(qv::Damage) override {}
  void Die() override {}
  template <class V>
  void Fields(V& v) {
    EnemyBase::Fields(v);
  }
};

// Fields other than the type and title keep their defaults, so the expected numbers in tests that
// use it unchanged rest on the defaults of UpgradeSetting.
qv::UpgradeSetting Upgrade(UpgradeType type) {
  qv::UpgradeSetting u;
  u.upgradeType = type;
  u.title = std::string(platform::serial::EnumToName(type));
  return u;
}

// Wires a full-health hero to upgrade links that answer from the fixture's own members. A test
// changes those members or adds enemies, triggers an upgrade and then reads the hero, the recorded
// blows or the effect count.
class HeroUpgradesTest : public testsupport::SceneTest {
 protected:
  // The set-up sits in the constructor, which works because the base fixture and its scene are
  // already constructed. gtest makes a new fixture for each test, so no picks carry over.
  HeroUpgradesTest() {
    platform::ComponentRegistry::Templates().Add<StruckEnemy>("StruckEnemy");
    platform::ComponentRegistry::Templates().Add<TreeEnemy>("TreeEnemy");
    platform::Random::InitState(7);
    platform::GameObject* go = scene().CreateGameObject("Hero");
    hero_ = go->AddComponent<qv::PlayerInstance>();
    hero_->maxHealth = 100;
    hero_->health = 100;
    state_ = go->AddComponent<qv::HeroUpgrades>();
    // The damage links read the members at the moment of the call, so a test can change the base
    // damage between two picks.
    state_->links.BaseDamage = [this] { return baseDamage_; };
    state_->links.CurrentShotDamage = [this] { return shotDamage_; };
    // Scans both lists and includes an enemy exactly at the range. It reads the position of every
    // listed enemy, so an entry must leave its list before its object is destroyed.
    state_->links.EnemiesInRange = [this](platform::Vector3 at, float range) {
      std::vector<qv::EnemyTarget*> near;
      for (StruckEnemy* e : enemies_)
        if (platform::Vector3::Distance(e->transform()->position(), at) <= range) near.push_back(e);
      for (qv::EnemyBase* e : near_)
        if (platform::Vector3::Distance(e->transform()->position(), at) <= range) near.push_back(e);
      return near;
    };
    // Just counts the calls, which is enough to show that an effect comes with a strike and stays
    // away when nobody is hit.
    state_->links.PlayEffect = [this](qv::ParticleID, platform::Vector3) { ++effects_; };
  }
  StruckEnemy* AddEnemy(platform::Vector3 at) {
    platform::GameObject* go = scene().CreateGameObject("Enemy");
    go->transform().SetPosition(at);
    enemies_.push_back(go->AddComponent<StruckEnemy>());
    return enemies_.back();
  }

  qv::PlayerInstance* hero_ = nullptr;
  qv::HeroUpgrades* state_ = nullptr;
  // Tests fill this through AddEnemy. It holds the concrete type so the recorded hits can be read
  // without a cast.
  std::vector<StruckEnemy*> enemies_;
  std::vector<qv::EnemyBase*> near_;  // enemies of the other family in the registry
  int baseDamage_ = 100;
  int shotDamage_ = 45;
  int effects_ = 0;
};

TEST_F(HeroUpgradesTest, HealthBoostGrowsByTheFirstShareThenByTheSmallerOne) {
  // The hero is slightly hurt to show that current health rises by the same amount as the maximum.
  // The first pick adds 20 percent of 100: 100 to 120 and 90 to 110. The second adds 5 percent of
  // 120, which is 6: 126 and 116.
  hero_->health = 90;
  state_->OnUpgradeAdded(Upgrade(UpgradeType::HealthBoost), false);
  EXPECT_EQ(hero_->maxHealth, 120);
  EXPECT_EQ(hero_->health, 110);
  state_->OnUpgradeAdded(Upgrade(UpgradeType::HealthBoost), true);
  EXPECT_EQ(hero_->maxHealth, 126);
  EXPECT_EQ(hero_->health, 116);
}

TEST_F(HeroUpgradesTest, SimpleHeroUpgradesChangeTheHerosNumbers) {
  auto life = Upgrade(UpgradeType::LifeDrain);
  life.lifeStealIncreasePerLevel = 0.1f;
  auto coins = Upgrade(UpgradeType::CoinBoost);
  coins.coinBonusIncrement = 0.25f;
  // The starting value is read and not assumed, since the pick adds to whatever life steal the
  // hero already has.
  const float lifeBefore = hero_->lifestealPercentage;
  for (auto* u : {&life, &coins}) state_->OnUpgradeAdded(*u, false);
  // BulletProof is listed twice on purpose: its chance must add up over the picks, to 0.2.
  for (UpgradeType t : {UpgradeType::SecondChance, UpgradeType::BulletProof, UpgradeType::BulletProof,
                        UpgradeType::HardSkin, UpgradeType::TreasureSeeker, UpgradeType::CollateralDamage})
    state_->OnUpgradeAdded(Upgrade(t), false);
  EXPECT_FLOAT_EQ(hero_->lifestealPercentage, lifeBefore + 0.1f);
  EXPECT_FLOAT_EQ(hero_->currencyMultiplier, 1.25f);
  EXPECT_TRUE(hero_->haveSecondChance);
  EXPECT_FLOAT_EQ(hero_->bulletProofBlockChance, 0.2f);
  EXPECT_FLOAT_EQ(hero_->damageReductionPercentage, 0.1f);
  EXPECT_FLOAT_EQ(state_->treasurePercentage, 0.5f);
  EXPECT_FLOAT_EQ(state_->treasureDropChance, 0.25f);
  EXPECT_EQ(state_->_collateralDamageCount, 1);

  hero_->health = 50;
  state_->OnUpgradeAdded(Upgrade(UpgradeType::Heal), false);
  EXPECT_EQ(hero_->health, 80);  // 30 percent of 100
  // No drain template is assigned here, so the heal comes at once instead of waiting for
  // particles. A null enemy is accepted on this path.
  state_->EnemyDeath(nullptr);
  // The cast drops the fraction of the healed share, as health is a whole number.
  EXPECT_EQ(hero_->health, 80 + static_cast<int>(100 * hero_->lifestealPercentage));
}

TEST_F(HeroUpgradesTest, DieHardAndFuryActAtOrBelowTheirThreshold) {
  state_->OnUpgradeAdded(Upgrade(UpgradeType::DieHard), false);
  state_->OnUpgradeAdded(Upgrade(UpgradeType::Fury), false);
  int up = 0, down = 0, furyUp = 0, furyDown = 0;
  state_->OnDieHardActivate.AddListener([&] { ++up; });
  state_->OnDieHardDeactivate.AddListener([&] { ++down; });
  state_->OnFuryActivate.AddListener([&] { ++furyUp; });
  state_->OnFuryDeactivate.AddListener([&] { ++furyDown; });
  // The health values walk across the threshold of a quarter of 100: 26 is just above it, 25
  // exactly on it, 10 stays below and 26 comes back out. The active rows turn a damage of 100 into
  // 125 and a rate of 1 into 1.5.
  struct Case {
    int health;
    int damage;
    float rate;
  } cases[] = {{26, 100, 1.0f}, {25, 125, 1.5f}, {10, 125, 1.5f}, {26, 100, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    hero_->health = c.health;
    int damage = 100;
    float rate = 1;
    // These calls both apply the bonus and notice a crossing of the threshold, so the events
    // depend on them being made after the health has changed.
    state_->ApplyDieHard(damage);
    state_->ApplyFury(rate);
    EXPECT_EQ(damage, c.damage);
    EXPECT_FLOAT_EQ(rate, c.rate);
  }
  // Three of the four rows could fire something, but the step from 25 to 10 stays inside the
  // range. One activation and one deactivation show that the events mark crossings and not every
  // call.
  EXPECT_EQ(up, 1);
  EXPECT_EQ(down, 1);
  EXPECT_EQ(furyUp, 1);
  EXPECT_EQ(furyDown, 1);
}

TEST_F(HeroUpgradesTest, ThornsStrikeBackWithAShareOfTheCurrentShotDamage) {
  auto thorns = Upgrade(UpgradeType::Thorns);
  thorns.thornUpgrades = {std::make_shared<qv::ThornUpgrade>()};
  // Thorns strike the attacker handed to ProcessHitUpgrades, so no range search decides who is
  // hit.
  StruckEnemy* attacker = AddEnemy({0, 0, 0});
  state_->OnUpgradeAdded(thorns, false);
  state_->ProcessHitUpgrades(attacker);
  state_->OnUpgradeAdded(thorns, false);
  state_->OnUpgradeAdded(thorns, false);
  state_->ProcessHitUpgrades(attacker);
  ASSERT_EQ(attacker->hits.size(), 2u);
  // Half of the shot damage of 45 is 22.5, and the fraction is dropped. After two more picks the
  // blow is 27, six tenths of 45.
  EXPECT_EQ(attacker->hits[0], std::make_pair(22, false));
  EXPECT_EQ(attacker->hits[1], std::make_pair(27, false));
  // Repeated picks strengthen the one thorns entry; three entries would strike three times for one
  // hit.
  EXPECT_EQ(state_->playerHitUpgrades.size(), 1u);

  // An upgrade with an empty thorn list is reported in the log and does not read a first element
  // that is not there.
  auto empty = Upgrade(UpgradeType::Thorns);
  state_->OnUpgradeAdded(empty, false);
  EXPECT_TRUE(log_.Contains("carries no thorns"));
}

TEST_F(HeroUpgradesTest, ThreeTentaclesZapThreeTimesInTheInterval) {
  StruckEnemy* near = AddEnemy({1, 0, 0});
  // At 10 units this one lies outside the default zap radius, while the other at 1 unit is inside.
  StruckEnemy* far = AddEnemy({10, 0, 0});
  auto zap = Upgrade(UpgradeType::ZappyTentacles);
  state_->OnUpgradeAdded(zap, false);
  // The base changes between the picks to show that the damage is worked out again each time: 2 x
  // 100 after the first, 2 x 50 after the last.
  baseDamage_ = 50;
  state_->OnUpgradeAdded(zap, false);
  state_->OnUpgradeAdded(zap, false);
  // Three picks split the 5 s interval evenly, so zaps fall at about 1.67, 3.33 and 5 s. The ten
  // extra frames below keep the third from being missed through rounding.
  EXPECT_FLOAT_EQ(state_->zapInterval, 5.0f / 3);
  EXPECT_EQ(state_->zapDamage, 100);  // the base damage at the last pick, times 2
  for (int i = 0; i < 5 * 60 + 10; ++i) Step();  // five seconds of game time and a few frames
  EXPECT_EQ(state_->zapsDone, 3);
  ASSERT_EQ(near->hits.size(), 3u);
  EXPECT_EQ(near->hits[0], std::make_pair(100, true));
  EXPECT_TRUE(far->hits.empty());
  // One effect for each zap, whatever the number of enemies in the scene.
  EXPECT_EQ(effects_, 3);
}

TEST_F(HeroUpgradesTest, ShellsSpreadEvenlyUpToTheirMaximum) {
  platform::GameObject* shell = scene().CreateGameObject("Shell");
  shell->AddComponent<qv::Spin>();
  // The template is switched off so that it does not orbit along with the shells made from it.
  shell->SetActive(false);
  // Four picks against a maximum of 3: the last must add no shell.
  for (int n = 1; n <= 4; ++n) state_->GiveShellShieldUpgrade(shell, 3, 90);
  ASSERT_EQ(state_->shellShields.size(), 3u);
  // A full turn shared by three gives 0, 120 and 240 degrees. The shells given earlier have to be
  // moved too, since two shells would have stood 180 degrees apart.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(state_->shellShields[static_cast<size_t>(i)]->transform().eulerAngles().y, i * 120.0f, 0.01f);
  state_->GiveShellShieldUpgrade(nullptr, 5, 90);
  EXPECT_TRUE(log_.Contains("no shell template"));
}

TEST_F(HeroUpgradesTest, TheBubbleShieldCyclesOnRealTime) {
  // The shield lasts 3 s and comes after a wait of 30 s. The steps check just before and just
  // after each edge: off at 29.9 s, on at 30.1 s, off again at 33.2 s.
  state_->GiveBubbleShield(3, 30);
  StepSeconds(29.9);
  EXPECT_FALSE(hero_->bubbleShieldActive);
  StepSeconds(0.2);
  EXPECT_TRUE(hero_->bubbleShieldActive);
  StepSeconds(3.1);
  EXPECT_FALSE(hero_->bubbleShieldActive);
}

TEST_F(HeroUpgradesTest, CollateralDamageHitsEnemiesNearTheWall) {
  platform::GameObject& wall = *scene().CreateGameObject("Wall");
  // Without a pick the call does nothing. It is repeated below with an enemy in reach, so the
  // missing pick and not an empty range is what holds it back.
  state_->TriggerCollateralDamage(&wall, {0, 0, 0});  // no pick yet
  StruckEnemy* near = AddEnemy({2, 0, 0});
  state_->TriggerCollateralDamage(&wall, {0, 0, 0});
  EXPECT_TRUE(near->hits.empty());
  state_->OnUpgradeAdded(Upgrade(UpgradeType::CollateralDamage), false);
  // The enemy stands 18 units from this point. Finding nobody must also suppress the effect, so
  // the count is still 0.
  state_->TriggerCollateralDamage(&wall, {20, 0, 0});  // nobody in range: no effect either
  EXPECT_EQ(effects_, 0);
  state_->TriggerCollateralDamage(&wall, {0, 0, 0});
  ASSERT_EQ(near->hits.size(), 1u);
  EXPECT_EQ(near->hits[0], std::make_pair(150, true));  // (1.3 + 0.2 x 1) x 100
  EXPECT_EQ(effects_, 1);
}

// Strikes one enemy of each family with each effect and compares what arrives. Amount, explosion
// flag and struck object must be the same on both routes; only the call that carries them differs.
TEST_F(HeroUpgradesTest, ThornsZapsAndCollateralReachEachFamilyThroughItsOwnCall) {
  auto thorns = Upgrade(UpgradeType::Thorns);
  thorns.thornUpgrades = {std::make_shared<qv::ThornUpgrade>()};
  state_->OnUpgradeAdded(thorns, false);
  state_->OnUpgradeAdded(Upgrade(UpgradeType::ZappyTentacles), false);  // 2 x the base of 100
  state_->OnUpgradeAdded(Upgrade(UpgradeType::CollateralDamage), false);
  // The radius is set outright, so the enemies at 1 unit are in reach whatever the default is.
  state_->zapRadius = 5;
  platform::GameObject* hero = hero_->gameObject();
  platform::GameObject* wall = scene().CreateGameObject("Wall");
  struct Case {
    const char* what;
    // The strikes share one signature so the loop can treat them alike. Thorns use the enemy
    // passed in, while zap and collateral ignore it and find their target through EnemiesInRange.
    std::function<void(qv::EnemyBase*)> strike;
    int damage;
    bool fromExplosion;
    platform::GameObject* hitObject;
  };
  // 22 is half of 45 cut to a whole number, 200 is 2 x 100 and 150 is 1.5 x 100. The struck object
  // is the hero for thorns and zap but the wall for collateral damage.
  const Case cases[] = {
      {"thorns", [&](qv::EnemyBase* e) { state_->ProcessHitUpgrades(e); }, 22, false, hero},
      {"zap", [&](qv::EnemyBase*) { EXPECT_TRUE(state_->Zap()); }, 200, true, hero},
      {"collateral", [&](qv::EnemyBase*) { state_->TriggerCollateralDamage(wall, {0, 0, 0}); }, 150, true, wall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One enemy of a family at a time, in reach of every effect.
    StruckEnemy* classic = AddEnemy({1, 0, 0});
    c.strike(classic);
    ASSERT_EQ(classic->hits.size(), 1u);
    EXPECT_EQ(classic->hits[0], std::make_pair(c.damage, c.fromExplosion));
    EXPECT_EQ(classic->from[0], c.hitObject);
    // The list is emptied before the object is destroyed, because the next range search would
    // otherwise read the position of a dead enemy. It also leaves the coming one as the sole
    // target.
    enemies_.clear();
    scene().Destroy(classic->gameObject(), true);

    platform::GameObject* go = scene().CreateGameObject("Tree");
    go->transform().SetPosition({1, 0, 0});
    auto* tree = go->AddComponent<TreeEnemy>();
    // IsAlive returns this field, so the enemy counts as a living target for the strike.
    tree->alive = true;
    // This enemy is not a StruckEnemy and cannot go into enemies_; the range search reads both
    // lists.
    near_.push_back(tree);
    c.strike(tree);
    EXPECT_EQ(tree->classicCalls, 0);
    // The size is asserted first because the lines below read element 0.
    ASSERT_EQ(tree->blows.size(), 1u);
    EXPECT_EQ(tree->blows[0].instigator, hero) << "the hero strikes";
    // Instigator and struck object are separate: for collateral damage the hero is still the one
    // who strikes, while the wall is what was hit.
    EXPECT_EQ(tree->blows[0].hitObject, c.hitObject);
    EXPECT_EQ(tree->blows[0].damage.amount, c.damage);
    EXPECT_EQ(tree->blows[0].damage.fromExplosion, c.fromExplosion);
    EXPECT_FALSE(tree->blows[0].damage.isCritical);
    EXPECT_FALSE(tree->blows[0].damage.instaKill);
    // Emptied before the destroy for the same reason as the other list, so the next row starts
    // with nobody in range.
    near_.clear();
    scene().Destroy(go, true);
  }
}

}  // namespace

