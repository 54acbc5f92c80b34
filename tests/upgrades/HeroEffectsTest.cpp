// The hero's upgrade effects that act through objects of their own: the
// life drain's particles, broken glass, treasure from ragdolls.
#include <gtest/gtest.h>

#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "player/FireFixture.h"
#include "player/HeroUpgrades.h"
#include "player/LifeDrain.h"
#include "player/ParticleAttractor.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/RagDollController.h"
#include "player/UpgradeSettings.h"
#include "run/LevelController.h"

namespace {

using platform::Vector3;

// The hero starts at half health with the level, hub and players wired up, so a heal shows as a
// rise from 50 and is not hidden by the maximum. Drains and attractors are then driven by stepping
// time or by invoking the level's clear event.
class HeroEffectsTest : public firetest::FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    // A fixed seed keeps the random rolls, such as the treasure chance, the same from run to run.
    platform::Random::InitState(11);
    level_ = scene().CreateGameObject("Level")->AddComponent<qv::LevelController>();
    // The level is put into the hub before the hero is initialised from that hub.
    hub_->levelController.Set(level_);
    platform::GameObject* go = scene().CreateGameObject("Hero");
    hero = go->AddComponent<qv::PlayerInstance>();
    hero->Initialize(hub_);
    // Health is set after Initialize, so these are the values the tests start from whatever the
    // initialisation wrote.
    hero->maxHealth = 100;
    hero->health = 50;
    state = go->AddComponent<qv::HeroUpgrades>();
    state->links.BaseDamage = [] { return 10; };
    // The lambda reads the member when it is called, so a test can flip cleared_ halfway through
    // and the running upgrade notices.
    state->links.EnemiesCleared = [this] { return cleared_; };
    players_ = scene().CreateGameObject("Players")->AddComponent<qv::PlayerController>();
    hub_->playerController.Set(players_);
  }
  // A drain whose particles start beside the hero (or far off) and fly at `speed`.
  qv::LifeDrain* DrainTemplate(float speed) {
    platform::GameObject* go = scene().CreateGameObject("LifeDrain");
    auto* ps = go->AddComponent<platform::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.maxParticles = 20;
    // Equal minimum and maximum make the lifetime exactly 5 s, longer than the drain tests run, so
    // particles leave by arriving and not by age. The start speed is fixed at 0 in the same way,
    // leaving the movement to the attractor.
    ps->main.startLifetime.constantMin = ps->main.startLifetime.constantMax = 5;
    ps->main.startSpeed.constantMin = ps->main.startSpeed.constantMax = 0;
    // With no continuous emission, the ten particles of particleAmount are the only ones to count.
    ps->emission.rateOverTime.constantMax = 0;
    auto* attractor = go->AddComponent<qv::ParticleAttractorMove>();
    attractor->particleSystem.Reset(ps);
    attractor->speed = speed;
    auto* drain = go->AddComponent<qv::LifeDrain>();
    drain->particleAttractor.Reset(attractor);
    drain->particleAmount = 10;
    // An inactive template does not run by itself, and LiveDrain can tell it from the copy made on
    // a death.
    go->SetActive(false);
    return drain;
  }
  // Finds the spawned copy by skipping inactive drains such as the template. It gives null when no
  // drain is active.
  qv::LifeDrain* LiveDrain() {
    for (qv::LifeDrain* d : scene().FindObjectsOfType<qv::LifeDrain>())
      if (d->gameObject()->activeInHierarchy()) return d;
    return nullptr;
  }

  qv::LevelController* level_ = nullptr;
  qv::PlayerController* players_ = nullptr;
  qv::PlayerInstance* hero = nullptr;
  qv::HeroUpgrades* state = nullptr;
  bool cleared_ = false;
};

TEST_F(HeroEffectsTest, LifeDrainHealsOnceWhenItsFirstParticleArrives) {
  hero->lifestealPercentage = 0.1f;
  state->lifeDrainPrefab.Reset(DrainTemplate(20));
  firetest::FakeEnemy* enemy = Enemy("dead", {4, 0, 0});
  // The death must spawn the drain without healing; the health comes when a particle arrives. The
  // listeners below can therefore still be added before the first step.
  state->EnemyDeath(enemy);
  EXPECT_EQ(hero->health, 50) << "not at once";
  qv::LifeDrain* drain = LiveDrain();
  ASSERT_NE(drain, nullptr);
  int arrived = 0, finished = 0;
  drain->particleAttractor->onTargetReached.AddListener([&] { ++arrived; });
  drain->particleAttractor->onParticlesFinished.AddListener([&] { ++finished; });
  // At speed 20 the 4 units to the hero take about 0.2 s, so one second is ample for all ten
  // particles.
  StepSecondsOf(1);
  // 50 plus 0.1 x 100 is 60. Ten arrivals must not mean ten heals, which would have reached the
  // maximum.
  EXPECT_EQ(hero->health, 60) << "one heal of a tenth of the maximum";
  EXPECT_EQ(arrived, 10) << "each particle consumed once";
  EXPECT_EQ(drain->particleAttractor->numParticlesAlive, 0);
  StepSecondsOf(0.5f);
  EXPECT_EQ(finished, 1);
  // The floor clear is the fallback for a drain that has not healed yet, so it must add nothing
  // here.
  level_->OnLevelClear.Invoke(true);
  EXPECT_EQ(hero->health, 60) << "healed already";
}

TEST_F(HeroEffectsTest, ALifeDrainThatNeverArrivesHealsAtFloorClear) {
  hero->lifestealPercentage = 0.2f;
  // Speed 0 keeps the particles where the enemy died, so no arrival can trigger the heal.
  state->lifeDrainPrefab.Reset(DrainTemplate(0));
  state->EnemyDeath(Enemy("dead", {4, 0, 0}));
  StepSecondsOf(1);
  EXPECT_EQ(hero->health, 50);
  // The first clear pays the outstanding 0.2 x 100 and brings 50 to 70. The second must find
  // nothing left to pay, or the health would be 90.
  level_->OnLevelClear.Invoke(true);
  level_->OnLevelClear.Invoke(true);
  EXPECT_EQ(hero->health, 70);
}

TEST_F(HeroEffectsTest, AnAttractorWithoutParticlesOnlyWarns) {
  auto* attractor = scene().CreateGameObject("Bare")->AddComponent<qv::ParticleAttractorMove>();
  attractor->Activate();
  // Activation is refused and not just logged: the flag stays false, so later updates have no
  // missing particle system to work on.
  EXPECT_FALSE(attractor->isActive);
  EXPECT_TRUE(log_.Contains("Trying to activate ParticleAttractor while no particle system is assigned!"));
}

TEST_F(HeroEffectsTest, BrokenGlassIsThrownWhileEnemiesRemainAndFasterWithEachPick) {
  // The lambda runs once on the spot and yields an inactive grenade to serve as the template. Its
  // pointer is kept so the search at the end can leave it out.
  qv::PuddleGrenade* glass = [&] {
    platform::GameObject* go = scene().CreateGameObject("Glass");
    go->SetLayer(8);
    auto* body = go->AddComponent<platform::Rigidbody>();
    go->AddComponent<platform::SphereCollider>()->SetRadius(0.1f);
    auto* t = go->AddComponent<qv::PuddleGrenade>();
    t->rigidbody.Reset(body);
    go->SetActive(false);
    return t;
  }();
  qv::UpgradeSetting pick;
  pick.upgradeType = qv::UpgradeType::BrokenGlass;
  pick.brokenGlassInterval = 2;
  pick.brokenGlassDamageMultiplier = 1.5f;
  pick.brokenGlassPrefab.Reset(glass->gameObject());
  state->OnUpgradeAdded(pick, false);
  // The damage is the linked base of 10 times 1.5.
  EXPECT_EQ(state->brokenGlassDamage, 15);
  EXPECT_TRUE(log_.Contains("Activated broken glass"));
  // With an interval of 2 s, a run of 2.1 s holds exactly one throw; the extra tenth keeps the
  // check off the boundary.
  StepSecondsOf(2.1f);
  EXPECT_EQ(state->brokenGlassThrown, 1);
  state->OnUpgradeAdded(pick, false);
  // The second pick brings the interval from 2 s to 1 s, so the next 2.1 s hold two more throws
  // and the total becomes 3.
  EXPECT_FLOAT_EQ(state->brokenGlassInterval, 1);
  StepSecondsOf(2.1f);
  EXPECT_EQ(state->brokenGlassThrown, 3);
  // The upgrade stays active with its interval of 1 s, so only the cleared state can explain why
  // the count stands still.
  cleared_ = true;
  StepSecondsOf(2.1f);
  EXPECT_EQ(state->brokenGlassThrown, 3) << "nothing thrown on a cleared floor";
  int found = 0;
  // The search also returns the template, so it is skipped; the three thrown copies must carry the
  // upgrade's damage and name the hero as owner.
  for (qv::PuddleGrenade* p : scene().FindObjectsOfType<qv::PuddleGrenade>())
    if (p != glass) {
      ++found;
      EXPECT_EQ(p->_damageAmount, 15);
      EXPECT_EQ(p->GetOwner(), hero);
    }
  EXPECT_EQ(found, 3);
}

TEST_F(HeroEffectsTest, TreasureComesOnlyFromTheFirstTouchOfAWorthyRagdoll) {
  // The first row meets the conditions for a drop, and each later row spoils one of them: the
  // chance, the enemy kind or the worth.
  struct Case {
    const char* what;
    float chance;
    bool excluded;
    double worth;
    int drops;
  };
  const Case cases[] = {{"a sure drop", 1, false, 40, 1},
                        {"no chance", 0, false, 40, 0},
                        {"an excluded kind", 1, true, 40, 0},
                        {"a ragdoll worth nothing", 1, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> drops;
    // The callback holds a reference to this round's vector, which dies at the end of the loop
    // body. It must be replaced before DropTreasure runs again, as each round does and as the code
    // after the loop does once more.
    state->links.DropCoins = [&](Vector3, const qv::BigValue& amount, platform::Transform*) {
      drops.push_back(amount.ToDouble());
    };
    state->treasureDropChance = c.chance;
    state->treasurePercentage = 0.5f;
    state->excludeEnemiesTreasureSeeker = c.excluded ? std::vector<qv::EnemyType>{qv::EnemyType::BatEnemy}
                                                     : std::vector<qv::EnemyType>{};
    auto* ragdoll = scene().CreateGameObject("Ragdoll")->AddComponent<qv::RagDollController>();
    ragdoll->enemyType = qv::EnemyType::BatEnemy;
    ragdoll->worthCurrency = qv::BigValue(c.worth);
    // The same ragdoll is touched twice. The first touch uses up its worth, so even the sure drop
    // yields one payment: 40 x 0.5 = 20.
    state->DropTreasure(ragdoll, {1, 0, 1});
    state->DropTreasure(ragdoll, {1, 0, 1});
    ASSERT_EQ(static_cast<int>(drops.size()), c.drops);
    // The rows without a drop leave the vector empty, so element 0 may only be read when one is
    // due.
    if (c.drops) {
      EXPECT_DOUBLE_EQ(drops[0], 20);
    }
  }
  // A failed roll takes the worth all the same: the next touch drops nothing.
  std::vector<double> drops;
  state->links.DropCoins = [&](Vector3, const qv::BigValue& amount, platform::Transform*) {
    drops.push_back(amount.ToDouble());
  };
  // The chance is tiny but above zero, so this is a roll that fails and not a case of having no
  // chance at all. With the chance raised to 1 for the second touch, only the spent worth can
  // prevent a drop.
  state->treasureDropChance = 0.000001f;
  state->excludeEnemiesTreasureSeeker.clear();
  auto* ragdoll = scene().CreateGameObject("Ragdoll")->AddComponent<qv::RagDollController>();
  ragdoll->worthCurrency = qv::BigValue(40.0);
  state->DropTreasure(ragdoll, {});
  state->treasureDropChance = 1;
  state->DropTreasure(ragdoll, {});
  EXPECT_TRUE(drops.empty());
}

TEST_F(HeroEffectsTest, TouchingARagdollOnItsLayerDropsTreasure) {
  int drops = 0;
  state->links.DropCoins = [&](Vector3, const qv::BigValue&, platform::Transform*) { ++drops; };
  state->treasureDropChance = 1;
  state->treasurePercentage = 1;
  platform::GameObject* body = scene().CreateGameObject("Ragdoll");
  auto* ragdoll = body->AddComponent<qv::RagDollController>();
  ragdoll->worthCurrency = qv::BigValue(10.0);
  // The layer and the collider are on the child while the ragdoll component is on its parent, so a
  // touch on a bone has to be traced up to the ragdoll that owns it.
  platform::GameObject* bone = scene().CreateGameObject("Bone", &body->transform());
  bone->SetLayer(18);
  // A radius of 0.3 around x 0.5 reaches to 0.2 from the hero at the origin, so they overlap from
  // the start.
  bone->transform().SetPosition({0.5f, 0, 0});
  bone->AddComponent<platform::SphereCollider>()->SetRadius(0.3f);
  // The overlap lasts over several frames but must pay out once.
  Step(3);
  EXPECT_EQ(drops, 1);
}

TEST_F(HeroEffectsTest, AnAttractorsCurveHoldsYoungParticlesAndItsRateFollowsTheAmount) {
  // Builds a bare attractor with the same particle settings as the drain template, but active and
  // without a drain, so arrivals can be counted without any healing.
  auto attractor = [&](float speed) {
    platform::GameObject* go = scene().CreateGameObject("Attractor");
    auto* ps = go->AddComponent<platform::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.maxParticles = 20;
    ps->main.startLifetime.constantMin = ps->main.startLifetime.constantMax = 5;
    ps->main.startSpeed.constantMin = ps->main.startSpeed.constantMax = 0;
    ps->emission.rateOverTime.constantMax = 0;
    auto* a = go->AddComponent<qv::ParticleAttractorMove>();
    a->particleSystem.Reset(ps);
    a->speed = speed;
    return a;
  };
  // Two drains 4 m off: one moves at full speed, one by a curve that is 0
  // for a particle that has just been played and 1 once it is old.
  auto play = [&](bool curve) {
    qv::ParticleAttractorMove* a = attractor(20);
    a->useCurve = curve;
    // The curve rises straight from 0 at time 0 to 1 at time 1, so it scales the speed down to
    // nothing for a fresh particle.
    a->movementCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);
    // The target and the burst come before Activate, so the attractor has both something to move
    // and somewhere to move it when it starts.
    a->Target(&hero->gameObject()->transform());
    a->PlayBurst(5, {4, 0, 0});
    // The age range for the curve is taken from the system's duration; the maxLifetime check below
    // shows that Activate ends up with the same value.
    a->postActivateLifetime = a->particleSystem->main.duration;
    a->Activate();
    return a;
  };
  qv::ParticleAttractorMove* plain = play(false);
  qv::ParticleAttractorMove* curved = play(true);
  EXPECT_FLOAT_EQ(curved->maxLifetime, curved->particleSystem->main.duration);
  int plainArrived = 0, curvedArrived = 0;
  plain->onTargetReached.AddListener([&] { ++plainArrived; });
  curved->onTargetReached.AddListener([&] { ++curvedArrived; });
  // Half a second is well beyond the 0.2 s that 4 units take at speed 20, but too early in the
  // curve for the other group.
  StepSecondsOf(0.5f);
  EXPECT_EQ(plainArrived, 5);
  EXPECT_EQ(curvedArrived, 0) << "young particles barely move";
  // That makes 3.5 s in all, still under the 5 s lifetime, so the late arrivals really flew in
  // before they could expire.
  StepSecondsOf(3);
  EXPECT_EQ(curvedArrived, 5) << "older ones fly in";

  // PlayOverTime sets the rate from the amount on the scaler's curve.
  for (auto [amount, rate] : {std::pair{0, 10.0f}, std::pair{9500, 50.0f}, std::pair{20000, 50.0f}}) {
    // The amounts cover the bottom and the top of the curve and a point beyond it: 0 gives a rate
    // of 10, 9500 gives 50, and 20000 is held at 50.
    qv::ParticleAttractorMove* a = attractor(0);
    a->PlayOverTime(amount, {1, 0, 2});
    EXPECT_FLOAT_EQ(a->particleSystem->emission.rateOverTime.constantMax, rate) << amount;
    // The given point becomes the attractor's own position, so the particles start from there.
    EXPECT_EQ(a->transform()->position(), (Vector3{1, 0, 2}));
  }
}

TEST_F(HeroEffectsTest, ALinearAttractorStartsAWorldPointAtTheSameScreenSpotInTheOverlay) {
  auto camera = [&](const char* name, Vector3 at) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->transform().SetPosition(at);
    return go->AddComponent<platform::Camera>();
  };
  // The cameras stand far apart, so returning the world point unchanged would land on another
  // screen spot and fail the check.
  platform::Camera* world = camera("WorldCamera", {0, 10, -10});
  platform::Camera* overlay = camera("OverlayCamera", {100, 0, 0});
  const Vector3 seen{2, 0, 5};
  const Vector3 start = qv::ParticleAttractorLinear::ToCamera(seen, world, overlay);
  const Vector3 a = world->WorldToViewportPoint(seen), b = overlay->WorldToViewportPoint(start);
  // Only x and y are compared. They are the place on the screen, while the depth may differ
  // between the two cameras.
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
  EXPECT_EQ(qv::ParticleAttractorLinear::ToCamera(seen, nullptr, overlay), seen) << "no camera, no change";
}

}  // namespace
