// The giant bat from its own template beside the real hero, inside walls:
// its attack draws never repeat and reach all three attacks; each attack
// plays through the template's animation and the real egg, wall and landing
// paths; a dead bat does nothing more, takes its eggs with it when the floor
// is clear, and an egg that lands after its death still hurts and hatches.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LoneBoss.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemySettings.h"
#include "enemies/bosses/GiantBatBoss.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/scene/GameObject.h"
#include "player/Indicator.h"
#include "player/PlayerInstance.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs the boss against a real hero with real physics steps and judges it by what it exposes:
// health lost, counters, positions, markers. The fixture sets the content roots, then builds hub,
// registry, hero, floor and walls, so a bat can only be made after its set-up has run. A test
// places the hero, makes a bat pinned to one attack, steps until a state is reached and compares
// the hero's missing health with the bat's own damage values. The hero's huge health leaves room
// for several blows to be summed exactly.
constexpr int kHeroHealth = 100000;

// Here bar_ only ever rises, by the health each boss adds when it is registered; damage is not
// taken off again.
class GiantBatBossTest : public testsupport::SceneTest {
 protected:
  // The content roots come first because the layer file and the hero's template are both found
  // through them.
  void SetUp() override {
    platform::content::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content");
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    // The game's layers: the bat's eggs pass through its own body.
    ASSERT_TRUE(platform::PhysicsLayerMatrix::LoadInto(engine(), platform::content::Path("settings/PhysicsLayers.json")));
    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    hub_ = hubObject->AddComponent<GameController>();
    hub_->SetEnabled(false);
    settings_ = hubObject->AddComponent<GameSettings>();
    hub_->gameSettings.Reset(settings_);
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry_->gameController = hub_;
    registry_->links.FirstRunCompleted = [] { return true; };
    // Reads hero_ when called, not now, so the link can be made before the hero exists.
    registry_->links.Hero = [this] { return hero_; };
    registry_->links.AddBossHealth = [this](int amount) { bar_ += amount; };
    const platform::GameObject* shape = platform::Resources::LoadTemplate("Player/Hero");
    ASSERT_TRUE(shape);
    hero_ = scene().Instantiate(*shape, {0, 0, 6}, platform::Quaternion::identity())->GetComponent<PlayerInstance>();
    ASSERT_TRUE(hero_);
    Rest();
    hero_->isAlive = true;
    platform::GameObject* floor = scene().CreateGameObject("Floor");
    // The box is 1 thick and centred at y -0.5, which puts its top at y 0, the height at which the
    // tests place the hero.
    floor->SetLayer(EnemyGrenade::kFloorLayer);
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<platform::BoxCollider>()->SetSize({100, 1, 100});
    // A walled room 24 x 24.
    struct Wall {
      platform::Vector3 at, size;
    };
    // The wall centres lie 12 from the origin and the walls are 1 thick, so the inner faces are at
    // 11.5. A length of 26 reaches 13 to each side and closes the corners.
    for (const Wall& w : {Wall{{0, 2, 12}, {26, 4, 1}}, Wall{{0, 2, -12}, {26, 4, 1}}, Wall{{12, 2, 0}, {1, 4, 26}},
                          Wall{{-12, 2, 0}, {1, 4, 26}}}) {
      platform::GameObject* wall = scene().CreateGameObject("Wall");
      wall->SetLayer(GiantBatBoss::kWallsLayer);
      wall->transform().SetPosition(w.at);
      wall->AddComponent<platform::BoxCollider>()->SetSize(w.size);
    }
    // Short attacks, so a test sees several.
    GiantBatBossSettings& bat = settings_->enemySettings->giantBatBossSettings;
    // These counts are set before a bat is made and the tests rely on them: three eggs are
    // expected to be thrown, and a second dash must follow the first.
    bat.eggAttackCount = 3;
    bat.chargeCount = 2;
    bat.chargeTime = 0.3f;
    bat.stompCount = 2;
    bat.stompIdleTime = 0.3f;
    bat.stompDelayTime = 0.5f;
  }
  // The roots are static and outlive the fixture, so they are cleared to keep them from reaching
  // the next suite.
  void TearDown() override {
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }

  // The bat of world 1's first boss floor, freed as its intro would, without the intro.
  GiantBatBoss* MakeBat(const std::function<void(GiantBatBoss&)>& tune = {}) {
    // The tune runs before the registry initialises the bat, and freedom is given only afterwards.
    // The result is null when the template or its component is missing, so callers assert it
    // before use.
    GiantBatBoss* bat = MakeLoneBoss<GiantBatBoss>(scene(), *registry_, "Enemies/Bosses/Boss_Bat", tune, hero_);
    if (bat) bat->ToggleFreedom(true);
    return bat;
  }

  // Pins the attack that is carried out, not the draw behind it: attackIndex() still changes from
  // draw to draw while currentAttack() stays the forced one.
  void Force(GiantBatBoss& bat, GiantBatAttack attack) {
    bat.useDebug = true;
    bat.forcedAttack = attack;
  }

  // Clears the hit cooldown as well as refilling health, so the next blow counts in full from a
  // known value.
  void Rest() {
    hero_->currentHitCooldown = 0;
    hero_->SetHealth(kHeroHealth, kHeroHealth);
  }

  // Steps until `done` holds, at most `seconds` of game time.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    // Sixty steps make a second, so 2 seconds allow 120 steps. The condition is asked before each
    // step and once more after the last, which lets callers use it to observe every step as well.
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  GameController* hub_ = nullptr;
  GameSettings* settings_ = nullptr;
  EnemyController* registry_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  int bar_ = 0;
};

TEST_F(GiantBatBossTest, AttackDrawsNeverRepeatAndReachAllThree) {
  struct Case {
    const char* what;
    bool debug;
  };
  for (const Case& c : {Case{"random draws", false}, Case{"a forced charge", true}}) {
    SCOPED_TRACE(c.what);
    GiantBatBoss* bat = MakeBat([&](GiantBatBoss& b) {
      b.attackBuffer = 0.02f;
      if (c.debug) Force(b, GiantBatAttack::CHARGE);
    });
    ASSERT_TRUE(bat);
    std::vector<GiantBatAttack> attacks;
    std::vector<int> indices;
    for (int f = 0; f < 60 * 20 && attacks.size() < 40; ++f) {
      Step();
      // The bat's counter only has to pass the number already recorded: with 5 stored, a count of
      // 6 means a new attack to note. Each choice is therefore recorded once, however many steps
      // it lasts.
      if (bat->attacksChosen() > static_cast<int>(attacks.size())) {
        attacks.push_back(bat->currentAttack());
        indices.push_back(bat->attackIndex());
        // Cut each attack short, as an animation may: only the choice is under test here.
        bat->StopAttacking();
      }
    }
    ASSERT_EQ(attacks.size(), 40u);
    for (size_t i = 1; i < indices.size(); ++i) EXPECT_NE(indices[i], indices[i - 1]) << "draw " << i;
    const std::set<int> drawn(indices.begin(), indices.end());
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2})) << "the draws cover all three attacks";
    // Indices and attacks are checked apart because a forced attack repeats on purpose while the
    // indices beneath it must still differ from one draw to the next.
    if (c.debug) {
      EXPECT_EQ(std::set<GiantBatAttack>(attacks.begin(), attacks.end()), std::set<GiantBatAttack>{GiantBatAttack::CHARGE});
    } else {
      for (size_t i = 1; i < attacks.size(); ++i) EXPECT_NE(attacks[i], attacks[i - 1]) << "attack " << i;
    }
    // The step lets the destruction take effect before the next case makes its own bat.
    scene().Destroy(bat->gameObject());
    Step();
  }
}

TEST_F(GiantBatBossTest, EggsThrownByTheAnimationHurtTheHeroWhereTheyLandAndHatch) {
  hero_->transform()->SetPosition({3, 0, 7});
  GiantBatBoss* bat = MakeBat([&](GiantBatBoss& b) { Force(b, GiantBatAttack::EGG); });
  ASSERT_TRUE(bat);
  EXPECT_EQ(bar_, bat->health) << "the bat adds its health to the boss bar";
  ASSERT_TRUE(StepUntil([&] { return bat->isAttacking(); }, 2));
  EXPECT_FALSE(bat->IsTargetable()) << "up in the air while throwing";
  // Hatchlings are counted and taken away, so only the eggs touch the hero.
  int thrown = 0, hatched = 0;
  // The number of eggs in the air at the last look; only growth counts as a throw, so going from 1
  // to 2 adds one and from 2 to 1 adds none.
  size_t inFlight = 0;
  bool markerAtHero = false;
  // Called once per step from inside the wait conditions. It clears the hero's cooldown each time,
  // so eggs landing close together all do damage and the sum can be exact.
  auto watch = [&] {
    hero_->currentHitCooldown = 0;
    if (bat->eggsInFlight().size() > inFlight) thrown += static_cast<int>(bat->eggsInFlight().size() - inFlight);
    inFlight = bat->eggsInFlight().size();
    for (const auto& m : bat->eggMarkers())
      if (m && m->IsActive() && (m->transform()->position() - hero_->transform()->position()).magnitude() < 0.5f)
        markerAtHero = true;
    // Walks a copy, because reporting an enemy destroyed changes the registry's own list.
    for (const auto& e : std::vector(registry_->activeEnemies))
      if (e && e.get() != bat) {
        ++hatched;
        // The hatchling is marked dead and reported to the registry before its object goes, so a
        // later look does not count it a second time.
        e->alive = false;
        registry_->EnemyDestroyed(e.get());
        scene().Destroy(e->gameObject());
      }
  };
  ASSERT_TRUE(StepUntil(
      [&] {
        watch();
        return !bat->isAttacking();
      },
      10));
  EXPECT_EQ(thrown, 3) << "one egg per throw the animation calls";
  EXPECT_TRUE(markerAtHero) << "each egg's marker on the spot it aims at";
  // The attack ends while eggs may still be falling, so watching goes on until the last one has
  // landed.
  ASSERT_TRUE(StepUntil(
      [&] {
        watch();
        return bat->eggsInFlight().empty();
      },
      4));
  // One more step and look catch a hatchling that the last landing brought in.
  Step();
  watch();
  EXPECT_EQ(kHeroHealth - hero_->health, 3 * bat->eggDamage()) << "through the eggs' own explosions";
  EXPECT_EQ(hatched, 3) << "each egg hatched one bat into the floor";
  for (const auto& m : bat->eggMarkers()) EXPECT_FALSE(m->IsActive()) << "markers hidden at the landing";
  EXPECT_LE(bat->eggMarkers().size(), 3u) << "markers are reused";
  StepUntil([&] { return bat->IsTargetable(); }, 1);
  EXPECT_TRUE(bat->IsTargetable()) << "back down after the last egg";
}

TEST_F(GiantBatBossTest, TheChargeDashesAtTheHeroAndStopsAtTheWall) {
  hero_->transform()->SetPosition({0, 0, 9});
  GiantBatBoss* bat = MakeBat([&](GiantBatBoss& b) { Force(b, GiantBatAttack::CHARGE); });
  ASSERT_TRUE(bat);
  ASSERT_TRUE(StepUntil([&] { return bat->isCharging(); }, 3));
  // Taken as the dash begins, so the distance below measures the dash alone.
  const platform::Vector3 start = bat->transform()->position();
  // Step aside: the dash keeps its line and meets the far wall.
  hero_->transform()->SetPosition({-8, 0, -8});
  ASSERT_TRUE(StepUntil([&] { return !bat->isCharging(); }, 5)) << "a wall stopped the dash";
  EXPECT_GT(bat->transform()->position().z - start.z, 5.0f) << "dashed toward where the hero was";
  EXPECT_LT(bat->transform()->position().z, 12.0f) << "pushed back off the wall";
  // With chargeCount at 2, the first wall ends a dash but not the attack.
  EXPECT_TRUE(bat->isAttacking()) << "one dash left";
  ASSERT_TRUE(StepUntil([&] { return !bat->isAttacking(); }, 8)) << "the second dash ends the attack";
  EXPECT_EQ(bat->attackCount(), 0);
}

// Where the hero stands once a dash began, and whether the bat's body meets it.
struct ChargeCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* what;
  platform::Vector3 heroDuringDash;
  bool hurt;
};

class GiantBatChargeTest : public GiantBatBossTest, public ::testing::WithParamInterface<ChargeCase> {};

// The hero is moved only after the dash has begun, so both cases share the same start and aim and
// differ only in where the hero stands.
TEST_P(GiantBatChargeTest, TheDashHurtsAHeroInItsWayByContactOnly) {
  const ChargeCase& c = GetParam();
  hero_->transform()->SetPosition({0, 0, 9});
  GiantBatBoss* bat = MakeBat([&](GiantBatBoss& b) { Force(b, GiantBatAttack::CHARGE); });
  ASSERT_TRUE(bat);
  ASSERT_TRUE(StepUntil([&] { return bat->isCharging(); }, 3));
  EXPECT_EQ(hero_->health, kHeroHealth) << "nothing touched the hero before the dash";
  // With a contact damage of 0 the hurt case could not tell a hit from a miss.
  ASSERT_GT(bat->collisionDamage, 0);
  hero_->transform()->SetPosition(c.heroDuringDash);
  // Keeps the first loss only. Further contact in the same dash may lower the health again, and
  // the total would then no longer equal a single blow.
  int firstBlow = 0;
  StepUntil([&] {
    if (hero_->health < kHeroHealth && firstBlow == 0) firstBlow = kHeroHealth - hero_->health;
    return !bat->isCharging();
  }, 5);
  if (c.hurt) {
    EXPECT_EQ(firstBlow, bat->collisionDamage) << "the bat's body hit the hero with its contact damage";
  } else {
    EXPECT_EQ(hero_->health, kHeroHealth) << "the dash passed the hero by";
  }
}

// The bat starts at the origin and aims at z 9, so a hero at z 7 is on its line, while one at (-8,
// 0, -8) is behind it.
INSTANTIATE_TEST_SUITE_P(Dash, GiantBatChargeTest,
                         ::testing::Values(ChargeCase{"InItsWay", {0, 0, 7}, true},
                                           ChargeCase{"SteppedAside", {-8, 0, -8}, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(GiantBatBossTest, TheStompVanishesAndSlamsDownWhereTheHeroStood) {
  hero_->transform()->SetPosition({5, 0, 5});
  GiantBatBoss* bat = MakeBat([&](GiantBatBoss& b) { Force(b, GiantBatAttack::STOMP); });
  ASSERT_TRUE(bat);
  // The stomp reports itself through isCharging() too, so the same query marks its start.
  ASSERT_TRUE(StepUntil([&] { return bat->isCharging(); }, 3)) << "up for the stomp";
  const platform::Vector3 spot{5, 0, 5};
  // The hero steps aside, out of the body's way but inside the slam.
  hero_->transform()->SetPosition({8, 0, 5});
  // A condition that never holds simply waits: 0.4 s is 24 steps, less than the stomp's delay of
  // 0.5 s, so the bat is still up for the checks below.
  StepUntil([&] { return false; }, 0.4f);
  EXPECT_FALSE(bat->IsTargetable());
  EXPECT_TRUE(bat->stompIndicator()->IsActive()) << "the marker shows the landing spot";
  EXPECT_LT((bat->stompIndicator()->transform()->position() - spot).magnitude(), 0.3f);
  bool hidden = false;
  for (const auto& r : bat->enemyRenderers) hidden = hidden || (r && !r->enabled());
  EXPECT_TRUE(hidden) << "out of sight while up";
  // Waiting ends at the first landing, so the damage is compared before the second stomp can add
  // to it.
  ASSERT_TRUE(StepUntil([&] { return bat->IsTargetable(); }, 2)) << "down again";
  EXPECT_EQ(kHeroHealth - hero_->health, bat->stompDamage()) << "the landing hurts the hero in its radius";
  platform::Vector3 off = bat->transform()->position() - spot;
  EXPECT_LT(off.magnitude(), 0.1f) << "landed where the hero stood";
  EXPECT_FALSE(bat->stompIndicator()->IsActive());
  for (const auto& r : bat->enemyRenderers) EXPECT_TRUE(!r || r->enabled());
}

TEST_F(GiantBatBossTest, ADeadBatDoesNothingMoreAndItsEggsFollowTheFloor) {
  struct Case {
    const char* what;
    bool othersAlive;
  };
  for (const Case& c : {Case{"the floor is clear", false}, Case{"another enemy still stands", true}}) {
    SCOPED_TRACE(c.what);
    // Both cases share one hero, so place, cooldown and health are set again each time.
    hero_->transform()->SetPosition({2, 0, 8});
    Rest();
    GiantBatBoss* bat = MakeBat([&](GiantBatBoss& b) { Force(b, GiantBatAttack::EGG); });
    ASSERT_TRUE(bat);
    EnemyBase* other = nullptr;
    if (c.othersAlive) {
      // A classic enemy: the last boss's death clears only tree-driven ones.
      other = scene().Instantiate(*platform::Resources::LoadTemplate("Enemies/Enemy"), {-8, 0, -8},
                                  platform::Quaternion::identity())->GetComponent<EnemyBase>();
      registry_->AddAndInitializeEnemy(other);
    }
    ASSERT_TRUE(StepUntil([&] { return !bat->eggsInFlight().empty(); }, 4));
    // A copy of the references, kept apart from the bat's own list. Each one turns empty when its
    // egg is destroyed, so the eggs can be followed after the bat is dead.
    std::vector<platform::Ref<GiantBatEgg>> eggs = bat->eggsInFlight();
    // Counted while the bat is still registered. With the bat and one other there are 2; the death
    // leaves 1 and a hatchling makes it 2 again, which is why the check below asks for at least
    // this many.
    const size_t enemiesBefore = registry_->activeEnemies.size();

    bat->DoDamage(10000000, hero_->gameObject(), false);
    ASSERT_FALSE(bat->IsAlive());
    // Read after the death, so any later change can only come from a dead bat acting.
    const int attacks = bat->attacksChosen();
    const int count = bat->attackCount();
    // Called directly, as the animation would call them, since a clip can still fire its events
    // after the death.
    bat->SpawnEgg();
    bat->StopAttacking();
    EXPECT_EQ(bat->attackCount(), count) << "an animation call after death changes nothing";
    if (!c.othersAlive) {
      Step();
      for (const auto& e : eggs) EXPECT_FALSE(e) << "eggs vanish with the last enemy";
      EXPECT_TRUE(bat->eggsInFlight().empty());
      // Two seconds, in which an egg that was only hidden would have time to land and show itself.
      Step(120);
      EXPECT_EQ(hero_->health, kHeroHealth) << "a vanished egg neither explodes nor hurts";
      EXPECT_EQ(registry_->activeEnemies.size(), 0u) << "nor hatches";
    } else {
      // The boss is gone, its egg lands anyway: it hurts the hero and hatches.
      // (The hero stands released, as at the end of the boss-death cinematic.)
      ASSERT_TRUE(StepUntil(
          [&] {
            hero_->Invincible(false);
            return !eggs[0];
          },
          4));
      EXPECT_LT(hero_->health, kHeroHealth);
      EXPECT_GE(registry_->activeEnemies.size(), enemiesBefore) << "hatched after the boss died";
    }
    Step(60);
    EXPECT_EQ(bat->attacksChosen(), attacks) << "no new attack after death";
    scene().Destroy(bat->gameObject());
    // Whatever is left, the other enemy and any hatchlings, is destroyed from a copy of the list.
    // The registry is reset only after a step, so the next case starts with none registered.
    for (const auto& e : std::vector(registry_->activeEnemies))
      if (e) scene().Destroy(e->gameObject());
    Step();
    registry_->ResetEnemies();
  }
}

}  // namespace
}  // namespace qv
