#include <gtest/gtest.h>

#include <any>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationWaits.h"
#include "platform/anim/Animator.h"
#include "platform/serial/Json.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

// Counts the animation events that reach its object by name.
class EventProbe : public Component {
  PLATFORM_COMPONENT(EventProbe)
 public:
  std::vector<std::string> calls;
  std::vector<float> weights;
  bool ReceiveMessage(std::string_view name, const std::any& arg) override {
    if (name != "SpawnEgg" && name != "Step") return false;
    calls.emplace_back(name);
    if (auto* r = std::any_cast<AnimationEventRecord>(&arg)) weights.push_back(r->clipWeight);
    return true;
  }
};

std::shared_ptr<AnimatorController> Controller(const char* json) {
  auto c = std::make_shared<AnimatorController>();
  serial::ReadContext ctx("test");
  EXPECT_TRUE(serial::ReadJsonText(json, *c, ctx));
  return c;
}

// Idle loops; the trigger "Fire" goes to Shoot (0.5 s, once), which returns to
// Idle at its end; the flag "Open" leads to Opening (non-looping, 1 s).
const char* kDoor = R"({
  "name": "door",
  "parameters": [
    {"name": "Fire", "type": "Trigger"}, {"name": "Open", "type": "Bool"},
    {"name": "Rate", "type": "Float", "defaultFloat": 1}, {"name": "Action", "type": "Int"}
  ],
  "layers": [{
    "states": [
      {"name": "Idle", "loop": true, "length": 1, "transitions": [
        {"destination": "Shoot", "conditions": [{"mode": "If", "parameter": "Fire"}]},
        {"destination": "Opening", "conditions": [{"mode": "If", "parameter": "Open"}]}]},
      {"name": "Shoot", "length": 0.5, "transitions": [{"destination": "Idle", "hasExitTime": true}]},
      {"name": "Opening", "length": 1, "speedParameter": "Rate"}
    ]
  }, {"name": "Aim", "defaultWeight": 0, "states": [{"name": "AimIdle", "loop": true}]}]
})";

class AnimatorTest : public testsupport::SceneTest {
 protected:
  Animator* Make(const char* json) {
    GameObject* go = scene().CreateGameObject("Boss");
    probe = go->AddComponent<EventProbe>();
    Animator* a = go->AddComponent<Animator>();
    a->SetController(Controller(json));
    return a;
  }
  EventProbe* probe = nullptr;
};

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndResets) {
  Animator* a = Make(kDoor);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  a->SetTrigger("Fire");
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Shoot"));
  EXPECT_FALSE(a->GetBool("Fire"));
  Step(36);  // Shoot ends and goes back to Idle
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // no second shot
}

// "Hit" from any state goes to Hurt, but not from Hurt itself; "Die" from any
// state goes to a missing state; from Hurt, "Hit" also leads on to Stagger.
const char* kHurt = R"({
  "name": "hurt",
  "parameters": [{"name": "Hit", "type": "Trigger"}, {"name": "Die", "type": "Trigger"}],
  "layers": [{
    "anyStateTransitions": [
      {"destination": "Gone", "conditions": [{"mode": "If", "parameter": "Die"}]},
      {"destination": "Hurt", "canTransitionToSelf": false, "conditions": [{"mode": "If", "parameter": "Hit"}]}],
    "states": [
      {"name": "Idle", "loop": true, "length": 1},
      {"name": "Hurt", "loop": true, "length": 1, "transitions": [
        {"destination": "Stagger", "conditions": [{"mode": "If", "parameter": "Hit"}]}]},
      {"name": "Stagger", "loop": true, "length": 1}
    ]
  }]
})";

TEST_F(AnimatorTest, ATransitionThatDoesNotGoLeavesItsTriggerSet) {
  Animator* a = Make(kHurt);
  a->SetTrigger("Die");  // its state is missing: nothing moves, the trigger stays
  a->SetTrigger("Hit");
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hurt"));
  EXPECT_FALSE(a->GetBool("Hit"));
  EXPECT_TRUE(a->GetBool("Die"));
  // In Hurt, the any-state "Hit" may not re-enter it: the state's own
  // transition takes the trigger instead.
  a->SetTrigger("Hit");
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Stagger"));
  EXPECT_FALSE(a->GetBool("Hit"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
  Animator* a = Make(kDoor);
  a->SetTrigger(Animator::StringToHash("Fire"));
  a->ResetTrigger("Fire");
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, NormalizedTimePassesOneOnANonLoopingState) {
  Animator* a = Make(kDoor);
  a->SetBool("Open", true);
  Step();
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  ASSERT_TRUE(info.IsName("Opening"));
  EXPECT_FALSE(info.loop);
  a->SetFloat("Rate", 2);  // speed parameter doubles the rate
  Step(24);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.8f, 1e-4f);
  Step(24);
  EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
}

TEST_F(AnimatorTest, EventAtAKeyTimeCallsItsHandlerOncePerPass) {
  Animator* a = Make(R"({"parameters":[],"layers":[{"states":[
      {"name":"Throw","loop":true,"length":1,"events":[{"time":0.5,"functionName":"SpawnEgg"}]}]}]})");
  Step(29);
  EXPECT_TRUE(probe->calls.empty());
  Step(2);
  EXPECT_EQ(probe->calls.size(), 1u);
  Step(20);
  EXPECT_EQ(probe->calls.size(), 1u);
  Step(60);  // one more pass
  EXPECT_EQ(probe->calls.size(), 2u);
  a->Step(2.0f);  // a long step covers two passes
  EXPECT_EQ(probe->calls.size(), 4u);
}

TEST_F(AnimatorTest, RegisteredHandlerWinsAndNonLoopingEventFiresOnce) {
  Animator* a = Make(R"({"layers":[{"states":[
      {"name":"Stomp","length":0.5,"events":[{"time":0,"functionName":"SpawnEgg"},
                                            {"time":0.5,"functionName":"Missing"}]}]}]})");
  int hooked = 0;
  a->SetEventHandler("SpawnEgg", [&](const AnimationEventRecord& r) {
    EXPECT_EQ(r.stateName, "Stomp");
    ++hooked;
  });
  Step(60);
  EXPECT_EQ(hooked, 1);  // the key at time 0 fires on entry, only once
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_TRUE(log_.Contains("AnimationEvent 'Missing'"));
}

TEST_F(AnimatorTest, PlayJumpsLayersWeighAndUnknownNamesAreLogged) {
  Animator* a = Make(kDoor);
  a->Play("Opening", 0, 1.0f);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  a->Play("Opening");  // already playing: goes on where it is
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  a->Play("AimIdle");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("AimIdle"));
  EXPECT_EQ(a->GetLayerWeight(1), 0);
  a->SetLayerWeight(1, 1);
  a->SetLayerWeight(0, 0.2f);  // the base layer always weighs 1
  EXPECT_EQ(a->GetLayerWeight(1), 1);
  EXPECT_EQ(a->GetLayerWeight(0), 1);
  a->Play("Nowhere");
  a->SetFloat("Nothing", 1);
  a->SetFloat("Nothing", 2);
  a->SetInteger("Open", 3);  // wrong type is refused
  EXPECT_TRUE(a->GetBool("Open") == false);
  EXPECT_TRUE(log_.Contains("could not be found"));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 3);  // one per unknown name, not per call
  EXPECT_FALSE(a->HasParameter("Lick"));
  EXPECT_TRUE(a->HasParameter("Fire"));
}

TEST_F(AnimatorTest, SpeedZeroAndDisabledAnimatorsStandStill) {
  Animator* a = Make(kDoor);
  a->SetSpeed(0);
  Step(10);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  a->SetSpeed(1);
  a->SetEnabled(false);
  Step(10);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  a->SetEnabled(true);
  Step(6);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, SwitchingTheObjectOffResetsStateUnlessKept) {
  Animator* a = Make(kDoor);
  a->SetBool("Open", true);
  Step();
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FALSE(a->GetBool("Open"));
  a->keepAnimatorStateOnDisable = true;
  a->SetBool("Open", true);
  Step();
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTimeIsStopped) {
  Animator* a = Make(kDoor);
  GameObject* other = scene().CreateGameObject("Card");
  Animator* b = other->AddComponent<Animator>();
  b->SetController(Controller(kDoor));
  b->updateMode = AnimatorUpdateMode::UnscaledTime;
  Time::SetTimeScale(0);
  Step(6);
  Time::SetTimeScale(1);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  EXPECT_NEAR(b->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, CopiesShareTheControllerButNotTheHandlers) {
  Animator* a = Make(kDoor);
  int calls = 0;
  a->SetEventHandler("SpawnEgg", [&](const AnimationEventRecord&) { ++calls; });
  GameObject* copy = scene().Instantiate(*a->gameObject());
  Animator* b = copy->GetComponent<Animator>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->controller(), a->controller());
  b->SetTrigger("Fire");
  Step();
  EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Shoot"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, NoControllerIsHarmless) {
  Animator* a = scene().CreateGameObject("Empty")->AddComponent<Animator>();
  a->SetTrigger("Fire");
  a->Play("Idle");
  Step(2);
  EXPECT_EQ(a->layerCount(), 0);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).name.empty());
}

// The gateway's routine: after the flag, wait for the opening to play out.
class DoorCollider : public Component {
  PLATFORM_COMPONENT(DoorCollider)
 public:
  bool disabled = false;
  Routine DisableAfterOpening(Animator* a) {
    co_await WaitForAnimatorStateEnd(a, 0);
    disabled = true;
  }
};

TEST_F(AnimatorTest, ARoutineWaitsForANonLoopingStateToPlayOut) {
  Animator* a = Make(kDoor);
  auto* door = a->gameObject()->AddComponent<DoorCollider>();
  a->SetBool("Open", true);
  door->StartCoroutine(door->DisableAfterOpening(a));
  Step(30);  // Idle loops first, then Opening plays for 1 s
  EXPECT_FALSE(door->disabled);
  Step(40);
  EXPECT_TRUE(door->disabled);
}

using LegacyClipTest = AnimatorTest;

TEST_F(LegacyClipTest, PlaysRewindsAndStopsAtTheEndOfAOnceClip) {
  GameObject* go = scene().CreateGameObject("Chest");
  go->SetActive(false);
  probe = go->AddComponent<EventProbe>();
  auto* anim = go->AddComponent<Animation>();
  anim->clips = {{"Pop", 0.5f, WrapMode::Once, {{0.25f, "Step", "", 0, 0}}}};
  anim->clip = "Pop";
  go->SetActive(true);
  EXPECT_TRUE(anim->isPlaying());  // plays on enable
  Step(18);
  EXPECT_EQ(probe->calls.size(), 1u);
  anim->Rewind();
  Step(18);
  EXPECT_EQ(probe->calls.size(), 2u);
  Step(18);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->Play("Nope"));
  EXPECT_TRUE(anim->Play("Pop"));
  EXPECT_TRUE(anim->IsPlaying("Pop"));
}

}  // namespace
