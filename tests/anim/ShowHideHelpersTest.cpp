#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/serial/Json.h"
#include "support/SceneFixture.h"
#include "toolkit/AnimateMe.h"
#include "toolkit/AnimationEvent.h"
#include "toolkit/AnimatorParameter.h"

using namespace platform;
using qv::AnimatorParameter;

namespace {

struct Card {
  AnimatorParameter animCardShow{"Show"};
  template <class V>
  void Fields(V& v) {
    v("animCardShow", animCardShow);
  }
};

// Records whether its target was already off during LateUpdate.
class Watch : public Component {
  PLATFORM_COMPONENT(Watch)
 public:
  GameObject* target = nullptr;
  bool* seen = nullptr;
  void LateUpdate() override { *seen = !target->activeSelf(); }
};

TEST(AnimatorParameter, HashesItsNameAndSetupOnlyNamesAnUnsetOne) {
  AnimatorParameter p("Overview");
  EXPECT_EQ(p.parameterHash, Animator::StringToHash("Overview"));
  p.Setup("Skip");
  EXPECT_EQ(p.Parameter(), "Overview");
  AnimatorParameter fresh;
  EXPECT_EQ(fresh.parameterHash, 0);
  fresh.Setup("Skip");
  EXPECT_EQ(fresh.Parameter(), "Skip");
  EXPECT_EQ(fresh.parameterHash, Animator::StringToHash("Skip"));
}

TEST(AnimatorParameter, ContentGivesTheNameAndTheHashFollows) {
  Card card;
  serial::ReadContext ctx("card.json");
  ASSERT_TRUE(serial::ReadJsonText(
      R"({"animCardShow": {"parameter": "ShowEpic", "parameterHash": 5}})", card, ctx));
  EXPECT_EQ(card.animCardShow.parameterHash, Animator::StringToHash("ShowEpic"));
}

class ShowHideTest : public testsupport::SceneTest {};

TEST_F(ShowHideTest, AnimatorExtensionUsesTheCachedHash) {
  auto controller = std::make_shared<AnimatorController>();
  serial::ReadContext ctx("card");
  ASSERT_TRUE(serial::ReadJsonText(R"({"parameters": [{"name": "HurrySpeed", "type": "Float"},
      {"name": "CardClose", "type": "Trigger"}], "layers": [{"states": [{"name": "Idle"}]}]})",
                                   *controller, ctx));
  Animator* anim = scene().CreateGameObject("Card")->AddComponent<Animator>();
  anim->SetController(controller);
  AnimatorParameter speed("HurrySpeed"), close("CardClose");
  qv::AnimatorExtension::SetFloat(anim, speed, 50);
  qv::AnimatorExtension::SetTrigger(anim, close);
  EXPECT_EQ(anim->GetFloat("HurrySpeed"), 50);
  EXPECT_TRUE(anim->GetBool("CardClose"));
  qv::AnimatorExtension::ResetTrigger(anim, close);
  EXPECT_FALSE(anim->GetBool("CardClose"));
  speed.parameter = "Renamed";  // the name alone is not used
  qv::AnimatorExtension::SetFloat(anim, speed, 1);
  EXPECT_EQ(anim->GetFloat("HurrySpeed"), 1);
  qv::AnimatorExtension::SetFloat(nullptr, speed, 1);  // no animator: nothing
}

TEST_F(ShowHideTest, ShowMeMoreShowsUpToTheCount) {
  auto* more = scene().CreateGameObject("Stars")->AddComponent<qv::ShowMeMore>();
  std::vector<GameObject*> stars;
  for (int i = 1; i <= 3; ++i) {
    stars.push_back(scene().CreateGameObject("Star"));
    more->handle.push_back({stars.back(), i});
  }
  more->SetVisible(2);
  EXPECT_TRUE(stars[0]->activeSelf());
  EXPECT_TRUE(stars[1]->activeSelf());
  EXPECT_FALSE(stars[2]->activeSelf());
  more->SetVisible(0);
  EXPECT_FALSE(stars[0]->activeSelf());
}

TEST_F(ShowHideTest, HideMeStartsHiddenByDefault) {
  GameObject* go = scene().CreateGameObject("Hint");
  go->AddComponent<qv::HideMe>();
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(ShowHideTest, DisablingHideMeHidesAtTheEndOfTheFrame) {
  GameObject* go = scene().CreateGameObject("Hint");
  go->SetActive(false);
  auto* hide = go->AddComponent<qv::HideMe>();
  hide->onAwake = false;
  go->SetActive(true);
  ASSERT_TRUE(go->activeSelf());
  bool hiddenDuringFrame = true;
  auto* watch = scene().CreateGameObject("Watch")->AddComponent<Watch>();
  watch->target = go;
  watch->seen = &hiddenDuringFrame;
  hide->SetEnabled(false);
  Step();
  EXPECT_FALSE(hiddenDuringFrame);  // still on during the frame
  EXPECT_FALSE(go->activeSelf());   // off once it ended

  // Switching the object off directly: no deferred hide waits to run later.
  hide->SetEnabled(true);
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  Step();
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(ShowHideTest, AnimateMeRestartsItsClipAndHidesWhenDisabled) {
  GameObject* go = scene().CreateGameObject("Banner");
  go->SetActive(false);
  auto* clipPlayer = go->AddComponent<Animation>();
  clipPlayer->clips = {{"Wave", 2.0f, WrapMode::Loop, {}}};
  auto* me = go->AddComponent<qv::AnimateMe>();
  me->animate = clipPlayer;
  me->RestartAnimation();
  EXPECT_TRUE(go->activeSelf());
  Step(30);
  EXPECT_NEAR(clipPlayer->time(), 0.5f, 1e-4f);
  me->RestartAnimation();
  EXPECT_EQ(clipPlayer->time(), 0);
  me->SetEnabled(false);
  Step();
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(ShowHideTest, ShowAtPlacesThenShows) {
  GameObject* go = scene().CreateGameObject("Marker");
  auto* show = go->AddComponent<qv::ShowMe>();
  go->SetActive(false);
  show->ShowAt({1, 0, 2});
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(go->transform().position(), Vector3(1, 0, 2));
}

TEST_F(ShowHideTest, AnimationEventRelaysClipEventsAndCloseHides) {
  GameObject* go = scene().CreateGameObject("Popup");
  go->SetActive(false);
  auto* relay = go->AddComponent<qv::AnimationEvent>();
  auto* clips = go->AddComponent<Animation>();
  clips->clips = {{"Open",
                   1.0f,
                   WrapMode::Once,
                   {{0.25f, "EventA", "coin", 0, 0}, {0.75f, "Close", "", 0, 0}}}};
  std::vector<std::string> seen;
  relay->eventA.AddListener(
      [&](const AnimationEventRecord& r) { seen.push_back("A:" + r.stringParameter); });
  relay->onClose.AddListener([&](const AnimationEventRecord&) { seen.push_back("close"); });
  go->SetActive(true);
  Step(30);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:coin"}));
  Step(30);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:coin", "close"}));
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
