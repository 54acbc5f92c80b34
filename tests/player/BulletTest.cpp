// The hero's bullets in flight: bounces, pierces, ricochets, explosions and
// bursts, the pools they return to, and the feedback effects they play.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FireFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/random/Random.h"
#include "player/EffectPool.h"
#include "player/ParticleController.h"
#include "player/PlayerInstance.h"
#include "enemies/EnemyBullet.h"
#include "run/DestructibleWallScript.h"

namespace firetest {
namespace {

using platform::Vector3;

// Counts the landings the controller reports to its modifiers.
class LandCounter : public qv::Modifier {
 public:
  int lands = 0;
  std::string modifierId() const override { return "LandCounter"; }
  void OnLand(qv::ProjectileBase*) override { ++lands; }
};

// Fixture for single flights. A test builds a shot with Along, adjusts its fields, launches it
// with Fire and then calls OnContact or HitEnemy itself, so most rules are checked without waiting
// for the physics to bring bullet and target together.
class BulletTest : public FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    counter_ = std::make_shared<LandCounter>();
    controller_->AddModifier(counter_);
  }
  // Puts a box of the given size on a layer. Layer 10 is the default. Tests pass 27 for crates and
  // 17 for an object whose touch does not end a flight.
  platform::GameObject* Wall(const std::string& name, Vector3 at, Vector3 size, int layer = 10) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize(size);
    return go;
  }
  // Returns null when the controller hands back something that is not a PlayerBullet. Callers
  // mostly use the result unchecked, so pass templates derived from PlayerBullet.
  qv::PlayerBullet* Fire(qv::BulletBase* bulletTemplate, qv::Projectile shot) {
    return dynamic_cast<qv::PlayerBullet*>(controller_->FireProjectile(bulletTemplate, shot, nullptr));
  }
  // The second argument of CreateNewBaseProjectile is a target point, hence from + dir. Damage and
  // the other fields come from the controller's baseProjectile, so change that before calling
  // Along. Speed is overwritten here.
  qv::Projectile Along(Vector3 from, Vector3 dir, float speed = 20) {
    qv::Projectile p = controller_->CreateNewBaseProjectile(from, from + dir);
    p.speed = speed;
    return p;
  }
  std::shared_ptr<LandCounter> counter_;
};

// The walls face each other along z with the muzzle halfway. With no bounce left the bullet must
// end on the near one. With one it turns back and ends on the far one. The closest approach to the
// far wall tells the two flights apart, since both end in one landing.
TEST_F(BulletTest, BouncesLeftDecideWhichWallEndsTheFlight) {
  for (int bounces : {0, 1}) {
    SCOPED_TRACE(bounces);
    platform::GameObject* near = Wall("near", {0, 0, 3}, {6, 2, 0.5f});
    platform::GameObject* far = Wall("far", {0, 0, -3}, {6, 2, 0.5f});
    counter_->lands = 0;
    qv::Projectile shot = Along({0, 0, 0}, {0, 0, 1});
    shot.bounces = bounces;
    qv::PlayerBullet* bullet = Fire(playerTemplate_, shot);
    // The distance to the far wall's centre is z + 3: it is 3 at the muzzle, grows towards the
    // near wall, and falls well under 1 only at the far wall, whose face is at z = -2.75. Starting
    // at 10 lets the first sample replace it.
    float nearestToFar = 10;
    // At 20 units a second and 60 frames a second, 30 frames cover 10 units. The longer path needs
    // about 2.75 out and 5.5 back, so the limit is only reached when no landing is reported.
    for (int i = 0; i < 30 && counter_->lands == 0; ++i) {
      Step();
      nearestToFar = std::min(nearestToFar, bullet->transform()->position().z + 3);
    }
    EXPECT_EQ(counter_->lands, 1);
    EXPECT_FALSE(bullet->gameObject()->activeSelf()) << "back in its pool, hidden";
    if (bounces == 0)
      EXPECT_GT(nearestToFar, 2.0f) << "landed on the first wall";
    else
      EXPECT_LT(nearestToFar, 1.0f) << "bounced once and landed on the second wall";
    // The next case builds its own pair at the same places, so the old walls have to be gone
    // before it fires.
    scene().Destroy(near, true);
    scene().Destroy(far, true);
    Step();
  }
}

// In a corner one physics step can report two walls. Only the first contact may spend a bounce: 3
// becomes 2 and stays 2 for the second call. FixedUpdate opens the next step, and the third
// contact brings it to 1.
TEST_F(BulletTest, TwoWallContactsInOneStepCountAsOneBounce) {
  platform::GameObject* wall = Wall("corner", {0, 0, 5}, {1, 1, 1});
  qv::Projectile shot = Along({0, 0, 0}, {0, 0, 1});
  shot.bounces = 3;
  qv::PlayerBullet* bullet = Fire(playerTemplate_, shot);
  bullet->OnContact(wall);
  bullet->OnContact(wall);
  EXPECT_EQ(bullet->projectile.bounces, 2);
  bullet->FixedUpdate();  // the next physics step
  bullet->OnContact(wall);
  EXPECT_EQ(bullet->projectile.bounces, 1);
}

// One contact has to do both things: take 30 from the wall's 100 and report the landing. A bullet
// that ended its flight without passing on the damage would leave the wall at 100.
TEST_F(BulletTest, DestructibleWallsTakeTheShotsDamageEvenOnTheLastBounce) {
  platform::GameObject* go = Wall("crate", {0, 0, 5}, {1, 1, 1}, 27);
  auto* wall = go->AddComponent<qv::DestructibleWallScript>();
  wall->health = 100;
  qv::Projectile shot = Along({0, 0, 0}, {0, 0, 1});
  shot.damage = 30;
  qv::PlayerBullet* bullet = Fire(playerTemplate_, shot);
  bullet->OnContact(go);
  EXPECT_EQ(wall->health, 70) << "no critical roll against walls";
  EXPECT_EQ(counter_->lands, 1);
}

// The bullet remembers the enemy it last hit, so repeated contacts while it passes through one
// body cost neither a second hit nor a second pierce. Piercing goes 2, 1, 1 and, after the post
// has cleared that memory, 0. The bullet still hits after touching the post, so that touch did not
// end the flight.
TEST_F(BulletTest, APiercingBulletHitsAnEnemyOnceUntilItTouchesSomethingElse) {
  FakeEnemy* enemy = Enemy("grunt", {0, 0, 5});
  platform::GameObject* post = Wall("post", {3, 0, 5}, {1, 1, 1}, 17);
  qv::Projectile shot = Along({0, 0, 0}, {0, 0, 1});
  shot.piercing = 2;
  qv::PlayerBullet* bullet = Fire(playerTemplate_, shot);
  bullet->HitEnemy(enemy);
  bullet->HitEnemy(enemy);
  EXPECT_EQ(enemy->hits, 1);
  EXPECT_EQ(bullet->projectile.piercing, 1);
  bullet->OnContact(post);  // anything touched lets the enemy be hit again
  bullet->HitEnemy(enemy);
  EXPECT_EQ(enemy->hits, 2);
  EXPECT_EQ(bullet->projectile.piercing, 0);
  // Dead enemies are not hit.
  FakeEnemy* dead = Enemy("dead", {0, 0, 6});
  // This enemy has not been touched before, so the memory of the last hit cannot be what spares
  // it.
  dead->alive = false;
  bullet->HitEnemy(dead);
  EXPECT_EQ(dead->hits, 0);
}

// Each case starts with one ricochet, and HitEnemy spends it whether or not a target is found.
// Without a target, piercing decides whether the flight goes on.
TEST_F(BulletTest, RicochetTurnsToAnotherEnemyOrIsUsedUp) {
  struct Case {
    const char* what;
    bool otherInRange;
    int piercing;
    bool flying;
  };
  const Case cases[] = {{"turns to the next enemy", true, 0, true},
                        {"no target: used up and stopped", false, 0, false},
                        {"no target but piercing: flies on", false, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeEnemy* first = Enemy("first", {0, 0, 5});
    FakeEnemy* next = Enemy("next", {4, 0, 5});
    // Replaces the nearest-enemy lookup and checks what the bullet asks for: the enemy just hit
    // must be excluded, and the range must be the shot's own. The lambda refers to locals of this
    // iteration, so it is valid only until the iteration ends; each case installs its own before
    // firing.
    controller_->links.GetClosestEnemyExcept = [&](Vector3, qv::EnemyTarget* ignore,
                                                   float range) -> qv::EnemyBase* {
      EXPECT_EQ(ignore, first);
      EXPECT_FLOAT_EQ(range, 200);
      return c.otherInRange ? next : nullptr;
    };
    qv::Projectile shot = Along({0, 0, 4}, {0, 0, 1});
    shot.ricochet = 1;
    shot.ricochetRange = 200;
    shot.piercing = c.piercing;
    qv::PlayerBullet* bullet = Fire(playerTemplate_, shot);
    // Standing exactly on the first enemy makes the expected turn simple: from (0,0,5) to (4,0,5)
    // is (4,0,0), which normalises to a direction with x = 1.
    bullet->transform()->SetPosition({0, 0, 5});
    bullet->HitEnemy(first);
    EXPECT_EQ(bullet->projectile.ricochet, 0);
    EXPECT_EQ(bullet->Landed(), !c.flying);
    if (c.otherInRange) {
      EXPECT_NEAR(bullet->projectile.direction.x, 1, 1e-5f);
      EXPECT_EQ(bullet->projectile.piercing, c.piercing) << "a ricochet leaves piercing alone";
    }
    // In two of the three cases the bullet is still flying here, so it is cleared away before the
    // next case fires.
    controller_->ClearPools();
  }
}

// The two fakes record hits in different counters, so each count shows which call the bullet
// chose. Piercing of 5 keeps it flying past the first enemy to reach the second.
TEST_F(BulletTest, BothEnemyFamiliesAreHitThroughTheirOwnCall) {
  FakeEnemy* classic = Enemy("classic", {0, 0, 5});
  FakeTreeEnemy* tree = TreeEnemy("tree", {0, 0, 6});
  qv::Projectile shot = Along({0, 0, 0}, {0, 0, 1});
  shot.piercing = 5;
  qv::PlayerBullet* bullet = Fire(playerTemplate_, shot);
  bullet->HitEnemy(classic);
  bullet->HitEnemy(tree);
  EXPECT_EQ(classic->hits, 1);
  EXPECT_EQ(tree->projectileHits, 1);
}

// The big bullet hits its enemy, then draws its burst from the small template's pool. The small
// bullets start inside that same enemy, so they must ignore it, or one shot would hurt it several
// times.
TEST_F(BulletTest, AScatterBulletHitsOnceAndBurstsIntoHalfDamageBulletsThatIgnoreItsEnemy) {
  auto* smallTemplate = BulletTemplate<qv::ScatterPlayerBullet>("Small");
  auto* bigTemplate = BulletTemplate<qv::ScatterPlayerBullet>("Scatter");
  bigTemplate->scatterShotPrefab.Reset(smallTemplate);
  qv::BulletPool* smallPool = Pool(smallTemplate);
  Pool(bigTemplate);
  // Set before Along is called, because the shot takes its damage from here. The odd number shows
  // the rounding: half of 15 is 7.5, and each small bullet carries 7.
  controller_->baseProjectile.damage = 15;
  std::set<int> counts;
  // The burst size is random, so many rounds are needed to see every size. If the three sizes are
  // equally likely, 40 rounds miss one of them about three times in ten million runs.
  for (int round = 0; round < 40; ++round) {
    FakeEnemy* enemy = Enemy("grunt", {0, 0, 5});
    qv::Projectile shot = Along({0, 0, 0}, {0, 0, 1}, 13);
    auto* big = dynamic_cast<qv::ScatterPlayerBullet*>(Fire(bigTemplate, shot));
    ASSERT_NE(big, nullptr);
    big->HitEnemy(enemy);
    EXPECT_EQ(enemy->hits, 1);
    const int n = smallPool->ActiveCount();
    counts.insert(n);
    // HitEnemy is called while the active list is being walked. That works because an ignored
    // enemy does not land the bullet; a landing would remove it from this list during the loop.
    for (const auto& ref : smallPool->active) {
      auto* small = dynamic_cast<qv::ScatterPlayerBullet*>(ref.get());
      EXPECT_FALSE(small->ShouldScatter);
      EXPECT_EQ(small->EnemyToIgnore.get(), enemy);
      EXPECT_EQ(small->projectile.damage, 7) << "floor(0.5 x 15)";
      // The speed is the one handed to Along for this shot, so the burst inherits it from the big
      // bullet.
      EXPECT_FLOAT_EQ(small->projectile.speed, 13);
      small->HitEnemy(enemy);
    }
    EXPECT_EQ(enemy->hits, 1) << "the small bullets fly through it";
    // A small bullet on a wall lands and never bursts again.
    if (auto* small = dynamic_cast<qv::ScatterPlayerBullet*>(smallPool->active.front().get())) {
      platform::GameObject* wall = Wall("wall", {0, 0, 9}, {1, 1, 1});
      small->OnContact(wall);
      // Exactly one fewer: the landed bullet went back and no new ones came out. A second burst
      // would have raised the count.
      EXPECT_EQ(smallPool->ActiveCount(), n - 1);
      scene().Destroy(wall, true);
    }
    // Empties the small pool, so that the next round's ActiveCount is the size of that round's
    // burst alone.
    controller_->ClearPools();
    scene().Destroy(enemy->gameObject(), true);
  }
  // Comparing whole sets checks both ends: every size from 5 to 7 turned up, and no other did.
  EXPECT_EQ(counts, (std::set<int>{5, 6, 7}));
}

// Targets on different layers stand around one explosion, and each records the damage it takes.
// Those on layers 14, 26 and 27 within the radius are hurt. One on layer 13 is spared although it
// is just as close, and one is spared by distance.
TEST_F(BulletTest, AreaDamageReachesEnemyAndDestructibleLayersOnly) {
  auto* exploding = BulletTemplate<qv::ExplodingPlayerBullet>("Exploding");
  exploding->explosionRadius = 3;
  Pool(exploding);
  FakeEnemy* touched = Enemy("touched", {0, 0, 5});
  FakeEnemy* boss = Enemy("boss", {1, 0, 5}, 14);
  FakeTreeEnemy* phase = TreeEnemy("phase", {-1, 0, 5}, 26);
  FakeEnemy* hero = Enemy("onHeroLayer", {0, 0, 6}, 13);
  FakeEnemy* far = Enemy("far", {0, 0, 12});
  // One body with a second collider: hurt once.
  platform::GameObject* limb = scene().CreateGameObject("limb", touched->transform());
  // The limb is a child of the touched enemy, so the blast finds two colliders that lead to one
  // enemy. Without a check for repeats its damage list would read 40, 40.
  limb->SetLayer(12);
  limb->AddComponent<platform::SphereCollider>()->SetRadius(0.3f);
  platform::GameObject* crate = Wall("crate", {0, 0, 4}, {1, 1, 1}, 27);
  auto* wall = crate->AddComponent<qv::DestructibleWallScript>();
  wall->health = 100;
  Wall("plain", {2, 0, 4}, {1, 1, 1}, 27);  // no wall script: skipped
  Step();  // the colliders enter the world
  qv::Projectile shot = Along({0, 0, 0}, {0, 0, 1});
  shot.damage = 40;
  qv::PlayerBullet* bullet = Fire(exploding, shot);
  // Centres the blast on z = 5. With a radius of 3, boss, phase, the one on layer 13 and the crate
  // are 1 unit away and inside, the plain box at about 2.2 is inside too, and far at 7 units is
  // outside.
  bullet->transform()->SetPosition({0, 0, 5});
  bullet->HitEnemy(touched);
  bullet->HitEnemy(touched);  // a second touch of the same flight does nothing
  EXPECT_EQ(touched->hits, 0) << "the touched enemy gets only the area damage";
  EXPECT_EQ(touched->damage, (std::vector<int>{40}));
  EXPECT_EQ(boss->damage, (std::vector<int>{40}));
  // Tree enemies record area damage in a list of their own, with a flag for explosions. The size
  // is asserted first because the next line reads element 0.
  ASSERT_EQ(phase->others.size(), 1u);
  EXPECT_TRUE(phase->others[0].fromExplosion);
  EXPECT_TRUE(hero->damage.empty());
  EXPECT_TRUE(far->damage.empty());
  EXPECT_EQ(wall->health, 60);
  // Two touches, yet one landing: the second must neither explode nor report again.
  EXPECT_EQ(counter_->lands, 1);
}

// An exploding or scatter bullet returns to its pool when it lands while its
// stop routine still waits for the trail: that routine must leave a new
// flight of the same bullet alone.
TEST_F(BulletTest, AStaleStopNeverEndsANewFlight) {
  auto* exploding = BulletTemplate<qv::ExplodingPlayerBullet>("Exploding", 0.3f);
  qv::BulletPool* pool = Pool(exploding);
  platform::GameObject* wall = Wall("wall", {0, 0, 50}, {1, 1, 1});
  // At speed 1 the wall 50 units away is never reached in this test, so the flight ends only
  // through the direct OnContact call.
  qv::PlayerBullet* first = Fire(exploding, Along({0, 0, 0}, {0, 0, 1}, 1));
  first->OnContact(wall);
  // The bullet is back before any frame has run, which is why it can be fired again while its stop
  // routine is still waiting.
  EXPECT_EQ(pool->ActiveCount(), 0);
  qv::PlayerBullet* second = Fire(exploding, Along({0, 0, 0}, {0, 0, 1}, 1));
  // The rest of the test depends on this reuse. With a different bullet the old routine would have
  // nothing to disturb and the checks below would prove nothing.
  ASSERT_EQ(second, first) << "the pool hands the same bullet out again";
  // Runs past the 0.3 given to the template, so the first flight's stop routine has had time to
  // wake up.
  StepSecondsOf(0.5f);
  EXPECT_EQ(pool->ActiveCount(), 1);
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_TRUE(second->rigidbody->detectCollisions());
  // At speed 1 half a second brings the bullet to about z = 0.5. Had the old routine stopped it
  // after 0.3 s, it would stand near 0.3.
  EXPECT_GT(second->transform()->position().z, 0.3f) << "still flying";
}

// Mixes immediate, late and repeated landings with reuse, then checks the books of every pool. A
// bullet returned twice would be listed twice and could be handed to two shots at once; one never
// returned would be lost.
TEST_F(BulletTest, AfterTenThousandShotsEveryPoolHoldsEachBulletOnce) {
  auto* small = BulletTemplate<qv::ScatterPlayerBullet>("Small", 0.1f);
  auto* scatter = BulletTemplate<qv::ScatterPlayerBullet>("Scatter", 0.1f);
  scatter->scatterShotPrefab.Reset(small);
  auto* exploding = BulletTemplate<qv::ExplodingPlayerBullet>("Exploding", 0.1f);
  std::vector<qv::BulletPool*> pools = {Pool(small), Pool(scatter), Pool(exploding)};
  platform::GameObject* wall = Wall("wall", {0, 0, 50}, {1, 1, 1});
  std::vector<qv::PlayerBullet*> flying;
  // A fixed seed makes the random draws, such as the burst sizes, the same on every run.
  platform::Random::InitState(21);
  for (int shot = 0; shot < 10000; ++shot) {
    // Odd shots scatter and even ones explode, so each of the two big pools serves 5000 shots.
    qv::BulletBase* tmpl = shot % 2 ? static_cast<qv::BulletBase*>(scatter) : exploding;
    flying.push_back(Fire(tmpl, Along({0, 0, 0}, {0, 0, 1}, 1)));
    // Land some at once, some a frame later, some twice.
    if (shot % 3 == 0) flying.back()->OnContact(wall);
    // Every fifth shot lands everything in the list. Shot 3 already landed when fired, so by shot
    // 5 its bullet gets another contact, and if the pool has handed it out again the list holds it
    // twice. FixedUpdate after each contact lets such a repeat count as a new step.
    if (shot % 5 == 0) {
      for (qv::PlayerBullet* b : flying) {
        b->OnContact(wall);
        b->FixedUpdate();
      }
      flying.clear();
      // The small bullets released by the bursts are copied into the list and landed at the next
      // round. Landing them here would change the active list while it is being walked.
      for (const auto& ref : pools[0]->active)
        if (auto* s = dynamic_cast<qv::PlayerBullet*>(ref.get())) flying.push_back(s);
      Step(2);
    }
  }
  // Far longer than the 0.1 given to the templates, so the waiting stop routines have run out
  // before the pools are examined.
  StepSecondsOf(1);
  for (qv::BulletPool* pool : pools) {
    SCOPED_TRACE(pool->gameObject()->name());
    std::map<const qv::BulletBase*, int> seen;
    for (const auto& r : pool->active) ++seen[r.get()];
    for (const auto& r : pool->inactive) ++seen[r.get()];
    for (const auto& [bullet, times] : seen) EXPECT_EQ(times, 1);
    // Copies are the pool's children that carry a bullet. Comparing their number with the distinct
    // bullets in both lists shows that none was dropped from them.
    int copies = 0;
    for (platform::Transform* child : pool->transform()->children())
      if (child->gameObject()->GetComponent<qv::BulletBase>()) ++copies;
    EXPECT_EQ(static_cast<int>(seen.size()), copies) << "every copy is in the pool";
    // Without reuse a big pool would hold about 5000 copies.
    EXPECT_LT(copies, 400) << "bullets are reused";
  }
}

// ---- feedback effects and particles -------------------------------------------------

class EffectTest : public FireTest {
 protected:
  // Sets up one entry per kind: ids 0 and 1 are pooled, id 2 carries an emitter and needs no pool,
  // and id 3 has no template. The table has to be complete before Initialize, which works from it.
  void SetUp() override {
    FireTest::SetUp();
    particles_ = scene().CreateGameObject("Particles")->AddComponent<qv::ParticleController>();
    for (int id = 0; id < 3; ++id) {
      platform::GameObject* t = scene().CreateGameObject("Effect" + std::to_string(id));
      auto* ps = t->AddComponent<platform::ParticleSystem>();
      if (id == 2) t->AddComponent<qv::EasyEmitParticles>()->particleSystem.Reset(ps);
      // Hidden templates cannot be mistaken for playing copies.
      t->SetActive(false);
      qv::ParticleType entry;
      entry.particleSystem.Reset(ps);
      entry.particleID = id;
      // Derives the flag from the emitter on the template, so both must be in place before the
      // call.
      entry.CheckEasyEmit();
      particles_->particleSystems.push_back(entry);
    }
    particles_->particleSystems.push_back({});  // id 3: no template
    particles_->particleSystems.back().particleID = 3;
    hub_->particleController.Set(particles_);
    particles_->Initialize(hub_);
  }
  // Only for ids that have a pool: at() throws for the others, such as the emitter id 2.
  int Copies(int id) {
    return static_cast<int>(particles_->pools.at(id)->pooledParticles.size());
  }
  // A copy counts as playing while its object is active. The bool adds 0 or 1 to the sum.
  int Playing(int id) {
    int n = 0;
    for (const auto& p : particles_->pools.at(id)->pooledParticles) n += p->gameObject()->activeSelf();
    return n;
  }
  qv::ParticleController* particles_ = nullptr;
};

// Both shots of id 0 come in the same frame, so the first copy is still busy when the second is
// asked for and the pool has to grow.
TEST_F(EffectTest, PooledIdsGrowACopyWhenAllAreBusyAndEasyIdsEmitOneParticle) {
  EXPECT_TRUE(particles_->particleSystems[2].isEasyEmit);
  EXPECT_EQ(particles_->pools.count(2), 0u);
  particles_->FireParticles(0, {1, 2, 3}, {0, 90, 0});
  particles_->FireParticles(0, {4, 5, 6}, {0, 0, 0}, 2.0f);
  EXPECT_EQ(Copies(0), 2);
  const platform::Transform& second = *particles_->pools.at(0)->pooledParticles[1]->transform();
  EXPECT_EQ(second.position(), (Vector3{4, 5, 6}));
  EXPECT_FLOAT_EQ(second.localScale().x, 2);
  particles_->FireParticles(2, {0, 0, 0}, {0, 0, 0});
  Step();
  EXPECT_EQ(particles_->easyEmitLink.at(2)->particleSystem->particleCount(), 1);
  EXPECT_EQ(particles_->particleSystems[2].name(), "2: Effect2");
  // Minus one means no effect and must stay silent. The error count is checked before the two
  // calls below, which log on purpose.
  particles_->FireParticles(-1, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);
  particles_->FireParticles(72, {0, 0, 0}, {0, 0, 0});
  EXPECT_TRUE(log_.Contains(qv::ParticleController::kOutOfRange));
  // Id 3 is inside the table but has no template, so it gives a different message from 72, which
  // is outside it.
  particles_->FireParticles(3, {0, 0, 0}, {0, 0, 0});
  EXPECT_TRUE(log_.Contains(qv::ParticleController::kNoPool));
}

// The layered spec plays id 0 and the all-layers spec id 1, so the two counts tell which of them
// answered.
TEST_F(EffectTest, ASpecPlaysOnlyWhenEnabledAskedAndAnsweringTheLayer) {
  platform::GameObject* at = scene().CreateGameObject("At");
  at->transform().SetPosition({7, 0, 7});
  auto layered = [] {
    qv::PizzazzOnEvent feedback;
    feedback.enabled = true;
    feedback.allLayers = false;
    qv::PizzazzOnLayer wall;
    wall.targetLayers = {qv::LayerSelector{10}};
    wall.emitParticles = true;
    wall.particleID = 0;
    wall.emitFrom = qv::EmissionSource::CollisionPoint;
    feedback.effects.push_back(wall);
    return feedback;
  };
  qv::PizzazzOnEvent all;
  all.enabled = true;
  all.allLayerEffects.emitParticles = true;
  all.allLayerEffects.particleID = 1;
  struct Case {
    const char* what;
    qv::PizzazzOnEvent feedback;
    int layer;
    bool condition;
    int copies0, copies1;
  };
  qv::PizzazzOnEvent off = all;
  off.enabled = false;
  const Case cases[] = {
      {"disabled", off, -1, true, 0, 0},
      {"condition false", all, -1, false, 0, 0},
      {"all layers answers -1", all, -1, true, 0, 1},
      {"a layer entry answers its layer", layered(), 10, true, 1, 0},
      {"no entry for the layer", layered(), 12, true, 0, 0},
      {"-1 reaches only all-layer effects", layered(), -1, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies left active by the previous case would be counted in this one, so all are hidden
    // first.
    for (auto& [id, pool] : particles_->pools)
      for (auto& p : pool->pooledParticles) p->gameObject()->SetActive(false);
    c.feedback.DoPizzazz(&at->transform(), c.layer, c.condition);
    EXPECT_EQ(Playing(0), c.copies0);
    EXPECT_EQ(Playing(1), c.copies1);
  }
  // A collision point of zero plays at the transform handed over.
  layered().DoPizzazz(&at->transform(), 10, true, {0, 0, 0});
  // A pool may reuse any free copy, so the whole pool is searched and not just its last entry.
  bool atTransform = false;
  for (const auto& p : particles_->pools.at(0)->pooledParticles)
    atTransform |= p->gameObject()->activeSelf() && p->transform()->position() == Vector3{7, 0, 7};
  EXPECT_TRUE(atTransform);
}

// The hero hears every contact of its trigger's step, among them an enemy
// bullet that ended on a wall earlier in the same step and is back in its pool:
// that one touched nothing, so no effect plays and nothing hurts.
TEST_F(EffectTest, AnEnemyBulletBackInItsPoolReachesTheHeroWithNeitherEffectNorHurt) {
  platform::GameObject* heroObject = scene().CreateGameObject("HeroBody");
  auto* hero = heroObject->AddComponent<qv::PlayerInstance>();
  hero->collisionEffects.enabled = true;
  hero->collisionEffects.allLayerEffects.emitParticles = true;
  hero->collisionEffects.allLayerEffects.particleID = 0;
  struct Case {
    const char* what;
    bool inFlight;
    int health;
    // The bullet's damage of 7 takes the health from 100 to 93. A bullet back in its pool leaves
    // it at 100.
    int effects;
  } cases[] = {{"in flight", true, 93, 1}, {"back in its pool", false, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero->SetHealth(100, 100);
    // The hit in the first case may start a cooldown. Left running, it could spare the hero in the
    // second case and hide a bullet that still hurts.
    hero->currentHitCooldown = 0;
    for (auto& [id, pool] : particles_->pools)
      for (auto& p : pool->pooledParticles) p->gameObject()->SetActive(false);
    platform::GameObject* shot = scene().CreateGameObject("EnemyShot");
    shot->SetLayer(9);
    shot->transform().SetPosition({0, 1, 0.3f});
    auto* collider = shot->AddComponent<platform::SphereCollider>();
    collider->SetRadius(0.1f);
    auto* bullet = shot->AddComponent<qv::EnemyBullet>();
    bullet->projectile.damage = 7;
    // An inactive object is how a pooled bullet looks to the hero. Its collider is handed over
    // regardless, so the hero itself has to notice.
    shot->SetActive(c.inFlight);
    hero->Collision(*collider);
    EXPECT_EQ(hero->CurrentHealth(), c.health);
    EXPECT_EQ(particles_->pools.count(0) ? Playing(0) : 0, c.effects);
    scene().Destroy(shot);
    Step();
  }
}

TEST_F(EffectTest, AnEffectArraySendsClampedIndexesToItsPools) {
  auto* array = scene().CreateGameObject("Array")->AddComponent<qv::EffectPoolArray>();
  std::vector<qv::EffectPool*> pools;
  for (int i = 0; i < 3; ++i) {
    platform::GameObject* t = scene().CreateGameObject("Timed" + std::to_string(i));
    auto* timed = t->AddComponent<qv::EffectPoolTimedObject>();
    timed->time = 0.5f;
    t->SetActive(false);
    auto* pool = scene().CreateGameObject("Pool" + std::to_string(i))->AddComponent<qv::EffectPool>();
    pool->prefab.Reset(timed);
    pool->Initialize(hub_);
    pools.push_back(pool);
    array->array.emplace_back(pool);
  }
  // The counts below fit an index that starts at 1 and is clamped to the array: 0 gives -1 and is
  // raised to 0, 1 gives 0, and 9 gives 8 and is lowered to 2. So the first pool plays twice, the
  // second not at all and the third once.
  for (int index : {0, 1, 9}) array->Handle({index, {0, 0, 0}});
  EXPECT_EQ(pools[0]->ActiveCount(), 2);
  EXPECT_EQ(pools[1]->ActiveCount(), 0);
  EXPECT_EQ(pools[2]->ActiveCount(), 1);
  StepSecondsOf(0.6f);
  EXPECT_EQ(pools[0]->ActiveCount(), 0) << "released after its time";
  EXPECT_FALSE(pools[2]->inactive.front()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace firetest
