// The titan from its own template beside the real hero: each attack plays
// through the template's animations and their calls, hurts the hero where it
// should and ends back in the chase; the random draws reach every attack; a
// dead titan's calls do nothing; death stops its jump and takes its boulder;
// a throw with nothing to throw, or an animation that never makes its last
// call, still ends the attack.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "enemies/EnemyController.h"
#include "enemies/EnemyGrenade.h"
#include "enemies/bosses/TitanBoss.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "player/Indicator.h"
#include "player/PlayerInstance.h"
#include "LoneBoss.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Holds what the tests share: the registry, a hero built from its template and a floor. A test
// makes its titan with MakeTitan, steps frames and reads the outcome off the titan and off the
// hero's lost health.
class TitanBossTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // The root has to be set before LoadTemplate below, which finds the hero under it.
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry_->links.FirstRunCompleted = [] { return true; };
    // Reads hero_ at each call, not now, so the link can be set while hero_ is still null and
    // follows it once the hero is made.
    registry_->links.Hero = [this] { return hero_; };
    const platform::GameObject* shape = platform::Resources::LoadTemplate("Player/Hero");
    ASSERT_TRUE(shape);
    hero_ = scene().Instantiate(*shape, {0, 0, 3}, platform::Quaternion::identity())->GetComponent<PlayerInstance>();
    ASSERT_TRUE(hero_);
    // A large round number, so a hit's damage is read as the difference from 100000 and the hero
    // outlives the attacks.
    hero_->SetHealth(100000, 100000);
    hero_->isAlive = true;
    // Ground for the boulders to land on.
    platform::GameObject* floor = scene().CreateGameObject("Floor");
    floor->SetLayer(EnemyGrenade::kFloorLayer);
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height the hero
    // stands at and the jump must land on.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<platform::BoxCollider>()->SetSize({100, 1, 100});
  }
  // The root is static and would outlive the fixture, so it is emptied for whichever test runs
  // next.
  void TearDown() override { platform::Resources::SetRoot({}); }

  // The titan of world 2's first boss floor, without the floor's intro.
  TitanBoss* MakeTitan(const std::function<void(TitanBoss&)>& tune = {}) {
    return MakeLoneBoss<TitanBoss>(scene(), *registry_, "Enemies/Bosses/Boss_Titan", tune, hero_);
  }

  // Pins the choice of attack and flattens the curve: with 0.05 at both ends the wait is the same
  // at any health fraction, so the attack comes within a few frames.
  void Force(TitanBoss& titan, TitanBossAttack attack) {
    titan.testing = true;
    titan.forceAttackState = attack;
    titan.timeBetweenAttacksGraph = platform::AnimationCurve({{0, 0.05f}, {1, 0.05f}});
  }

  // Steps until the titan starts an attack and comes back to the chase, at most `seconds` of game time.
  bool RunOneAttack(TitanBoss& titan, float seconds = 8) {
    bool attacked = false;
    // Sixty steps make a second, so the default 8 seconds are 480 frames. Running out of them
    // answers false.
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      Step();
      // Kept once set: a titan begins in the chase, so finding it chasing counts as a return only
      // after an attack has been seen.
      if (titan.currentState() == TitanState::ATTACKING) attacked = true;
      if (attacked && titan.currentState() == TitanState::CHASING) return true;
    }
    return false;
  }

  // Clears what an earlier hit left behind, the running cooldown and the lost health, so that the
  // next hit is measured from 100000.
  void Rest() {
    hero_->currentHitCooldown = 0;
    hero_->SetHealth(100000, 100000);
  }

  EnemyController* registry_ = nullptr;
  PlayerInstance* hero_ = nullptr;
};

TEST_F(TitanBossTest, EachAttackPlaysThroughItsAnimationAndEndsBackInTheChase) {
  struct Case {
    const char* what;
    TitanBossAttack forced;
    platform::Vector3 heroAt;
    // What lastAttack() must report, kept apart from the forced attack because the distance can
    // change it: a stomp forced with the hero 12 units away has to come out as a jump.
    TitanBossAttack cast;
  };
  const Case cases[] = {
      {"a stomp beside the hero", TitanBossAttack::FOOT_STOMP, {0, 0, 3}, TitanBossAttack::FOOT_STOMP},
      {"a stomp out of reach becomes a jump", TitanBossAttack::FOOT_STOMP, {0, 0, 12}, TitanBossAttack::JUMP},
      {"a jump", TitanBossAttack::JUMP, {6, 0, 8}, TitanBossAttack::JUMP},
      {"a throw", TitanBossAttack::OBJECT_THROW, {2, 0, 10}, TitanBossAttack::OBJECT_THROW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero_->transform()->SetPosition(c.heroAt);
    Rest();
    TitanBoss* titan = MakeTitan([&](TitanBoss& t) { Force(t, c.forced); });
    ASSERT_TRUE(titan);
    EXPECT_EQ(titan->currentState(), TitanState::CHASING);
    const int before = hero_->health;
    platform::Vector3 takeOff{};
    bool markerShownAtTarget = false;
    EnemyGrenade* boulder = nullptr;
    bool attacked = false, back = false;
    for (int f = 0; f < 60 * 8 && !back; ++f) {
      // Sampled before the step, so that the frame on which the tween appears can be told apart.
      // The marker is checked on that one frame, against the landing point chosen for this jump.
      const bool wasJumping = titan->jumpTween() != nullptr;
      Step();
      if (!wasJumping && titan->jumpTween()) {
        // This is the hero's spot, not the titan's: the landing is measured against it further
        // down.
        takeOff = c.heroAt;
        markerShownAtTarget = titan->jumpIndicator() && titan->jumpIndicator()->IsActive() &&
                              (titan->jumpIndicator()->transform()->position() - titan->jumpTarget()).magnitude() < 0.3f;
      }
      // The last boulder seen is remembered, because the titan may hold none by the time the
      // attack is over.
      if (titan->throwableObject()) boulder = titan->throwableObject();
      if (titan->currentState() == TitanState::ATTACKING) attacked = true;
      back = attacked && titan->currentState() == TitanState::CHASING;
    }
    ASSERT_TRUE(back) << "the attack's last call came";
    EXPECT_EQ(titan->lastAttack(), c.cast);
    EXPECT_TRUE(titan->allowRotation());
    switch (c.cast) {
      case TitanBossAttack::FOOT_STOMP:
        // Equality, not just a loss: a stomp that hit twice in one attack would fail here as well.
        EXPECT_EQ(before - hero_->health, titan->stompDamage()) << "the stomp hurts the hero in its radius";
        EXPECT_FALSE(titan->stompIndicator()->IsActive());
        break;
      case TitanBossAttack::JUMP: {
        platform::Vector3 off = titan->transform()->position() - takeOff;
        // Height is left out of the distance because it has its own, tighter check below.
        off.y = 0;
        EXPECT_LE(off.magnitude(), 1.0f + 1e-3f) << "lands within a unit of where the hero took off";
        EXPECT_NEAR(titan->transform()->position().y, 0, 1e-3f);
        EXPECT_TRUE(markerShownAtTarget) << "the marker stands on the landing point for the flight";
        EXPECT_TRUE(titan->IsTargetable());
        EXPECT_EQ(before - hero_->health, titan->jumpLandDamage()) << "the hero under the landing is hurt";
        break;
      }
      case TitanBossAttack::OBJECT_THROW: {
        ASSERT_TRUE(boulder);
        EXPECT_TRUE(boulder->launched);
        EXPECT_LT((titan->throwPos() - c.heroAt).magnitude(), 1e-3f) << "aimed where the hero stood at the pick-up";
        // The hero steps aside after the release; the boulder still lands where it was aimed.
        // No next attack meanwhile.
        titan->timeBetweenAttacksGraph = platform::AnimationCurve({{0, 100.0f}, {1, 100.0f}});
        // Set after the curve is replaced, so that a wait drawn on entering the chase is already
        // the long one and no second throw disturbs the count.
        titan->SetTitanState(TitanState::CHASING, true);
        // The boulder was aimed at (2, 0, 10). From there to here is 10 across and 18 back, about
        // 20.6 units.
        hero_->transform()->SetPosition({-8, 0, -8});
        Rest();
        // The marker going out is the sign that the boulder has landed. The loop gives up after
        // 240 frames, so the check after it tells a landing from a timeout.
        for (int f = 0; f < 60 * 4 && titan->throwIndicator()->IsActive(); ++f) Step();
        EXPECT_FALSE(titan->throwIndicator()->IsActive()) << "the explosion hid the marker";
        EXPECT_EQ(hero_->health, 100000) << "out of the blast";
        break;
      }
      case TitanBossAttack::TOTAL:
        break;
    }
    // Removed before the next case makes its own, so that two titans do not act on one hero. The
    // step gives the scene a frame to follow the destroy.
    scene().Destroy(titan->gameObject());
    Step();
  }
}

// The counterpart of the sidestep above: the hero stays where the throw was aimed and must lose
// exactly one boulder's damage.
TEST_F(TitanBossTest, AThrownBoulderBlowsUpOnTheHeroWhoStaysPut) {
  hero_->transform()->SetPosition({0, 0, 8});
  TitanBoss* titan = MakeTitan([&](TitanBoss& t) { Force(t, TitanBossAttack::OBJECT_THROW); });
  ASSERT_TRUE(titan);
  ASSERT_TRUE(RunOneAttack(*titan));
  // The attack is over at the release, while the boulder is still in the air, so the flight has to
  // be stepped through before the health is read.
  for (int f = 0; f < 60 * 4 && titan->throwIndicator()->IsActive(); ++f) Step();
  EXPECT_EQ(100000 - hero_->health, titan->throwableDamage()) << "through the grenade's own explosion";
}

TEST_F(TitanBossTest, RandomDrawsReachEveryAttack) {
  // Only the wait is shortened. Force is not used here, because it would pin the attack and leave
  // nothing to draw.
  TitanBoss* titan = MakeTitan([](TitanBoss& t) {
    t.timeBetweenAttacksGraph = platform::AnimationCurve({{0, 0.05f}, {1, 0.05f}});
  });
  ASSERT_TRUE(titan);
  std::set<TitanBossAttack> seen;
  // Stops as soon as three different attacks were seen. If the three were equally likely, 30 draws
  // would miss one of them about once in 64000 runs.
  for (int i = 0; i < 30 && seen.size() < 3; ++i) {
    // Back beside it each time, so a stomp stays a stomp.
    hero_->transform()->SetPosition(titan->transform()->position() + platform::Vector3{0, 0, 2});
    Rest();
    ASSERT_TRUE(RunOneAttack(*titan)) << i;
    seen.insert(titan->lastAttack());
  }
  EXPECT_EQ(seen.size(), 3u) << "stomp, throw and jump are all drawn";
}

TEST_F(TitanBossTest, AThrowWithNothingToThrowOrHoldStillEndsTheAttack) {
  struct Case {
    const char* what;
    bool emptyList;
  };
  for (const Case& c : {Case{"an empty throwables list", true}, Case{"a release with nothing held", false}}) {
    SCOPED_TRACE(c.what);
    // Each case looks for its own message, so lines logged by the case before must not be there to
    // match.
    log_.Clear();
    TitanBoss* titan = MakeTitan([&](TitanBoss& t) {
      Force(t, TitanBossAttack::OBJECT_THROW);
      if (c.emptyList) t.throwablePrefabList.clear();
    });
    ASSERT_TRUE(titan);
    if (c.emptyList) {
      ASSERT_TRUE(RunOneAttack(*titan));
      EXPECT_EQ(titan->throwableObject(), nullptr);
      EXPECT_FALSE(titan->throwIndicator()->IsActive());
      EXPECT_TRUE(log_.Contains("has nothing to throw"));
    } else {
      // Stops on the first attacking frame, before the animation has had time to put a boulder in
      // the hand. The wait is 0.05, so 60 frames are ample.
      for (int f = 0; f < 60 && titan->currentState() != TitanState::ATTACKING; ++f) Step();
      ASSERT_EQ(titan->currentState(), TitanState::ATTACKING);
      // Called by hand in place of the animation, ahead of its pick-up. The release itself must
      // return the titan to the chase, even though it has nothing to let go.
      titan->ReleaseThrowable();
      EXPECT_EQ(titan->currentState(), TitanState::CHASING);
      EXPECT_TRUE(log_.Contains("released a throw with nothing held"));
    }
    EXPECT_TRUE(titan->allowRotation());
    scene().Destroy(titan->gameObject());
    Step();
  }
}

TEST_F(TitanBossTest, AnAttackWhoseAnimationNeverCallsBackEndsAfterAWhile) {
  // No animator: the flags go nowhere and no call ever comes.
  TitanBoss* titan = MakeTitan([&](TitanBoss& t) {
    Force(t, TitanBossAttack::FOOT_STOMP);
    t.animator.Reset(nullptr);
  });
  ASSERT_TRUE(titan);
  // The budget has to be longer than the titan's own timeout. The 2 extra seconds cover the wait
  // before the attack and the frames around it.
  ASSERT_TRUE(RunOneAttack(*titan, TitanBoss::kAttackTimeout + 2));
  EXPECT_TRUE(log_.Contains("attack ended without its last call"));
  // The stomp that would normally end the marker did not come, so the timeout has to put it away.
  EXPECT_FALSE(titan->stompIndicator()->IsActive());
}

TEST_F(TitanBossTest, ADeadTitanDoesNothingMoreAndTakesItsJumpAndBoulderWithIt) {
  struct Case {
    const char* what;
    TitanBossAttack attack;
  };
  for (const Case& c : {Case{"mid-jump", TitanBossAttack::JUMP}, Case{"holding a boulder", TitanBossAttack::OBJECT_THROW}}) {
    SCOPED_TRACE(c.what);
    hero_->transform()->SetPosition({0, 0, 9});
    Rest();
    TitanBoss* titan = MakeTitan([&](TitanBoss& t) {
      Force(t, c.attack);
      t.useRagdoll = true;
    });
    ASSERT_TRUE(titan);
    // True while there is something for death to interrupt: a running jump tween, or a boulder
    // that is held and not yet launched.
    auto midAttack = [&] {
      return c.attack == TitanBossAttack::JUMP ? titan->jumpTween() != nullptr
                                               : titan->throwableObject() && !titan->throwableObject()->launched;
    };
    for (int f = 0; f < 60 * 4 && !midAttack(); ++f) Step();
    ASSERT_TRUE(midAttack());
    // Ten more frames carry the titan well into the attack, so that death does not fall on its
    // very first frame.
    for (int f = 0; f < 10; ++f) Step();
    platform::GameObject* boulder = titan->throwableObject() ? titan->throwableObject()->gameObject() : nullptr;
    // The Ref turns empty when the object is destroyed, whereas the plain pointer would dangle. It
    // has to be taken before the death, because the titan gives up its own pointer then.
    const platform::Ref<platform::GameObject> boulderRef(boulder);

    titan->DoDamage(1000000, hero_->gameObject(), false);
    ASSERT_FALSE(titan->IsAlive());
    EXPECT_EQ(titan->jumpTween(), nullptr);
    const platform::Vector3 fell = titan->transform()->position();
    // Calls an animation might still make: none hurts, moves or changes anything.
    const TitanState state = titan->currentState();
    // The hero is put right on the body, where a stomp or landing that still worked could not
    // miss.
    hero_->transform()->SetPosition(titan->transform()->position());
    Rest();
    titan->DoFootStompDamage();
    titan->JumpLaunch();
    titan->DoJumpStomp();
    titan->SpawnThrowable();
    titan->ReleaseThrowable();
    EXPECT_EQ(titan->currentState(), state);
    EXPECT_EQ(titan->throwableObject(), nullptr);
    EXPECT_EQ(titan->jumpTween(), nullptr);
    // A full second, so that a tween or a boulder left running would have time to show itself.
    for (int f = 0; f < 60; ++f) Step();
    EXPECT_EQ(hero_->health, 100000);
    EXPECT_LT((titan->transform()->position() - fell).magnitude(), 0.5f) << "the jump does not carry the body on";
    EXPECT_FALSE(titan->jumpIndicator()->IsActive());
    EXPECT_FALSE(titan->throwIndicator()->IsActive());
    if (c.attack == TitanBossAttack::OBJECT_THROW) {
      EXPECT_FALSE(boulderRef) << "the held boulder went with it";
    }
    scene().Destroy(titan->gameObject());
    Step();
  }
}

TEST_F(TitanBossTest, TheAttackCurveReadsFullHealthWhenNoMaximumIsSet) {
  TitanBoss* titan = MakeTitan([](TitanBoss& t) {
    t.timeBetweenAttacksGraph = platform::AnimationCurve({{0, 1.0f}, {1, 4.0f}});
  });
  ASSERT_TRUE(titan);
  EXPECT_FLOAT_EQ(titan->nextAttackTime(), 4.0f) << "read at 1 at the start";
  // Halfway along a curve from 1 to 4 the wait is 1 + 0.5 x 3 = 2.5.
  titan->health = titan->maxHealth / 2;
  EXPECT_FLOAT_EQ(titan->TimeToNextAttack(), 2.5f);
  // A maximum of 0 allows no fraction to be worked out. The titan counts as being at full health,
  // so the curve is read at 1 and gives 4.
  titan->maxHealth = 0;
  EXPECT_FLOAT_EQ(titan->TimeToNextAttack(), 4.0f);
}

}  // namespace
}  // namespace qv
