// The hero's template wires each upgrade event to its look: raised on a hero
// made from the template and drawn, the event puts the look's colour around
// the hero, and the event that ends it takes the colour away again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "player/HeroUpgrades.h"
#include "player/PlayerInstance.h"
#include "support/WindowFixture.h"

namespace {

// Judges each look by counting pixels of its colour near the hero in a drawn frame. For each case
// a fresh hero is made from the template and shot three times: before the event, some frames after
// it, and after the event that ends it. Around() does the counting on the last shot, so a count
// has to be taken before the next Shoot. Where there is no window the test leaves without checking
// anything.
class UpgradeLookDraw : public testsupport::WindowSceneTest {
 protected:
  // Pixels of the colour around the hero's spot in the last shot.
  int Around(const std::function<bool(const testsupport::Rgb&)>& colour) const {
    // The point one unit above the hero's position is projected to viewport coordinates, which the
    // loop scales by the window size to get pixels.
    const platform::Vector3 v = camera_->WorldToViewportPoint(hero_->transform().position() + platform::Vector3{0, 1, 0});
    int n = 0;
    // The square is 91 by 91 pixels round that point, 8281 in all; the thresholds in the test are
    // counts out of these.
    for (int dx = -45; dx <= 45; ++dx)
      for (int dy = -45; dy <= 45; ++dy)
        if (colour(AtPixel(v.x * width_ + dx, v.y * height_ + dy))) ++n;
    return n;
  }

  platform::Camera* camera_ = nullptr;
  platform::GameObject* hero_ = nullptr;
};

TEST_F(UpgradeLookDraw, EachUpgradeEventDrawsItsLookAroundTheHeroUntilItEnds) {
  if (NoWindow()) return;
  // The resource root is shared by the whole process, so it is set here and put back at the end.
  // Clearing drops what may have been loaded under another root.
  platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
  platform::Resources::Clear();
  platform::GameObject* camGo = scene().CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 11, -8});
  camGo->transform().SetEulerAngles({52, 0, 0});
  camera_ = camGo->AddComponent<platform::Camera>();
  camera_->fieldOfView = 40;
  camera_->clearFlags = platform::CameraClearFlags::SolidColor;
  // A plain grey has equal red, green and blue, so no colour test below can match the background.
  camera_->backgroundColor = platform::Color(0.3f, 0.3f, 0.3f, 1);
  const platform::GameObject* heroTemplate = platform::Resources::LoadTemplate("Player/Hero");
  ASSERT_TRUE(heroTemplate);

  using Rgb = const testsupport::Rgb&;
  using Raise = std::function<qv::ActionEvent&(platform::GameObject&)>;
  // Turns a member event into a function that finds it on whichever hero it is given. The hero is
  // new for each case, so the table cannot hold the event itself. The function returns a
  // reference, since a copy would not reach the listeners wired in the template.
  auto upgrade = [](qv::ActionEvent qv::HeroUpgrades::*event) -> Raise {
    return [event](platform::GameObject& h) -> qv::ActionEvent& { return h.GetComponent<qv::HeroUpgrades>()->*event; };
  };
  auto hero = [](qv::ActionEvent qv::PlayerInstance::*event) -> Raise {
    return [event](platform::GameObject& h) -> qv::ActionEvent& { return h.GetComponent<qv::PlayerInstance>()->*event; };
  };
  struct Case {
    const char* look;
    Raise on, off;
    std::function<bool(Rgb)> colour;
  };
  using U = qv::HeroUpgrades;
  // The colour tests compare channels with each other and mostly leave brightness open. Fury, for
  // one, needs red more than 60 above blue and more than 30 above green.
  const Case cases[] = {
      {"bubble-shield", upgrade(&U::OnBubbleShieldActivated), upgrade(&U::OnBubbleShieldDeactivated),
       [](Rgb p) { return p.b > p.r + 40 && p.g > p.r + 20; }},
      {"fury-glow", upgrade(&U::OnFuryActivate), upgrade(&U::OnFuryDeactivate),
       [](Rgb p) { return p.r > p.b + 60 && p.r > p.g + 30; }},
      {"die-hard-flash", upgrade(&U::OnDieHardActivate), upgrade(&U::OnDieHardDeactivate),
       [](Rgb p) { return p.r > p.g + 60 && p.r > p.b + 60; }},
      {"bullet-proof-ring", hero(&qv::PlayerInstance::OnBulletProofActivated),
       hero(&qv::PlayerInstance::OnBulletProofDeActivated),
       [](Rgb p) { return p.b > 170 && p.g > 150 && p.r > 120 && p.b > p.r + 15; }},
      {"overdrive-trail", upgrade(&U::OnOverdriveActivate), upgrade(&U::OnOverdriveDeactivate),
       [](Rgb p) { return p.r > p.g + 60 && p.b > p.g + 40; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    // A new hero for each case keeps a look that was left on from being counted for the next one.
    hero_ = scene().Instantiate(*heroTemplate);
    hero_->SetActive(true);
    Shoot(std::string("look-") + c.look + "-before");
    // The hero's own pixels may already match the colour, so this count is the base for both
    // comparisons.
    const int before = Around(c.colour);
    c.on(*hero_).Invoke();
    // The look gets six frames to appear before it is drawn.
    Step(6);
    Shoot(std::string("look-") + c.look);
    const int shown = Around(c.colour);
    // With 20 matching pixels before, the look has to bring the count above 170, and after the end
    // event it has to be back below 80.
    EXPECT_GT(shown, before + 150) << "the look's colour around the hero";
    c.off(*hero_).Invoke();
    // No Step is called between the end event and this shot, so a look that faded slowly would
    // still be counted.
    Shoot(std::string("look-") + c.look + "-after");
    EXPECT_LT(Around(c.colour), before + 60) << "gone again";
    scene().Destroy(hero_, true);
    Step();
  }
  // Loaded templates are dropped before the root is reset, so later tests do not meet content from
  // this root.
  platform::Resources::Clear();
  platform::Resources::SetRoot({});
}

}  // namespace
