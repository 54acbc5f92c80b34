#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneFixture.h"
#include "toolkit/MathUGUI.h"

namespace qv {
namespace {

class MathUGUITest : public testsupport::SceneTest {
 protected:
  platform::RectTransform* Child(platform::GameObject* parent, platform::Vector2 size,
                                 platform::Vector2 position) {
    platform::GameObject* go = scene().CreateGameObject("rect", &parent->transform());
    platform::RectTransform* rect = platform::GetRect(go);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
  }
};

TEST_F(MathUGUITest, VisibilityAgainstTheViewport) {
  platform::GameObject* canvas = scene().CreateGameObject("canvas");
  platform::GetRect(canvas)->SetRootSize({1000, 1000});
  const platform::RectTransform* viewport = Child(canvas, {100, 100}, {0, 0});

  struct Case {
    std::string name;
    platform::Vector2 position;
    bool fully, partially;
  };
  const std::vector<Case> cases = {
      {"centred", {0, 0}, true, true},
      {"inner edge on the viewport edge", {40, 0}, true, true},
      {"sticking out", {45, 0}, false, true},
      {"touching from outside", {60, 0}, false, true},
      {"outside", {100, 0}, false, false},
      {"below", {0, -70}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::RectTransform* item = Child(canvas, {20, 20}, c.position);
    EXPECT_EQ(MathUGUI::IsFullyVisibleIN(*item, *viewport), c.fully);
    EXPECT_EQ(MathUGUI::IsPartiallyVisibleIN(*item, *viewport), c.partially);
  }
  const platform::Bounds box = MathUGUI::GetBounds(*viewport);
  EXPECT_EQ(box.size(), platform::Vector3(100, 100, 0));
}

}  // namespace
}  // namespace qv
