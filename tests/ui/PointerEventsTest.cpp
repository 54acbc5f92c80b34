#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {

using namespace platform;
using uitest::CanvasTest;

class PointerEventsTest : public CanvasTest {
 protected:
  Button* MakeButton(const std::string& name, Vector2 size, Transform* parent = nullptr,
                     int* clicks = nullptr) {
    Image* img = Panel(name, size, parent);
    auto* b = img->gameObject()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Centre of the screen, where the default-anchored elements sit.
  const Vector2 centre{200, 400};
};

TEST_F(PointerEventsTest, ClickReachesTheTopmostInteractableElementOnly) {
  int under = 0, over = 0;
  MakeButton("Under", {200, 200}, nullptr, &under);
  Button* top = MakeButton("Over", {100, 100}, nullptr, &over);
  Layout();

  EXPECT_EQ(events_->ClickAt(centre), top->gameObject());
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  // Outside the small button only the big one is hit.
  events_->ClickAt({200 + 80, 400});
  EXPECT_EQ(under, 1);

  // A non-interactable top element still blocks, and gives no click.
  top->SetInteractable(false);
  events_->ClickAt(centre);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);
  EXPECT_EQ(top->currentSelectionState(), Selectable::Disabled);

  // A graphic that is no raycast target lets the press through.
  top->gameObject()->GetComponent<Image>()->raycastTarget = false;
  events_->ClickAt(centre);
  EXPECT_EQ(under, 2);
}

TEST_F(PointerEventsTest, ClickGoesToTheFirstHandlerUpTheParents) {
  int clicks = 0;
  Button* button = MakeButton("Button", {120, 60}, nullptr, &clicks);
  Panel("Label", {100, 40}, button->transform());  // an image child on top of the button
  Layout();
  events_->ClickAt(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, CanvasGroupThatDoesNotBlockRaycastsLetsTheClickThrough) {
  int under = 0, over = 0;
  MakeButton("Under", {200, 200}, nullptr, &under);
  RectTransform* overlay = Element("Overlay", {400, 800});
  auto* group = overlay->gameObject()->AddComponent<CanvasGroup>();
  MakeButton("Over", {100, 100}, overlay->transform(), &over);
  Layout();

  group->blocksRaycasts = false;
  events_->ClickAt(centre);
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 0);

  // Blocking again but not interactable: the overlay swallows the press, no click.
  group->blocksRaycasts = true;
  group->interactable = false;
  events_->ClickAt(centre);
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 0);

  // A nested group that ignores its parents is interactable again.
  RectTransform* inner = Element("Inner", {50, 50}, overlay->transform());
  auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
  innerGroup->ignoreParentGroups = true;
  int innerClicks = 0;
  MakeButton("InnerButton", {50, 50}, inner->transform(), &innerClicks);
  Layout();
  events_->ClickAt(centre);
  EXPECT_EQ(innerClicks, 1);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->gameObject()), 1);
}

TEST_F(PointerEventsTest, CanvasWithItsRaycasterOffLetsPressesThrough) {
  int under = 0, over = 0;
  MakeButton("Under", {200, 200}, nullptr, &under);
  GameObject* top = scene().CreateGameObject("TopCanvas");
  auto* topCanvas = top->AddComponent<Canvas>();
  topCanvas->sortingOrder = 5;
  auto* raycaster = top->AddComponent<GraphicRaycaster>();
  MakeButton("Over", {100, 100}, &top->transform(), &over);
  Layout();
  events_->ClickAt(centre);
  EXPECT_EQ(over, 1);  // the higher sorting order is on top
  raycaster->SetEnabled(false);
  events_->ClickAt(centre);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);
}

TEST_F(PointerEventsTest, PressAndReleaseOnDifferentElementsIsNoClick) {
  int a = 0, b = 0;
  Button* left = MakeButton("Left", {100, 100}, nullptr, &a);
  left->gameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({-100, 0});
  MakeButton("Right", {100, 100}, nullptr, &b);
  Layout();
  events_->ProcessPointer(5, {100, 400}, true, false);
  events_->ProcessPointer(5, {200, 400}, false, true);
  EXPECT_EQ(a + b, 0);
}

TEST_F(PointerEventsTest, MouseAndFingerInputReachButtonsAndReportPointerOverUi) {
  int clicks = 0;
  MakeButton("Button", {100, 100}, nullptr, &clicks);
  Layout();
  Input::SetMousePosition({10, 10});
  Step();
  EXPECT_FALSE(events_->IsPointerOverGameObject());
  Input::NewFrame();
  Input::SetMousePosition(centre);
  Input::SetMouseButton(0, true);
  Step();
  EXPECT_TRUE(events_->IsPointerOverGameObject());
  EXPECT_TRUE(events_->IsPointerOverGameObject(0));  // touch 0 is the mouse here
  Input::NewFrame();
  Input::SetMouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 1);

  // Two fingers: each answers for itself.
  Input::NewFrame();
  Input::SetMousePosition({10, 10});
  Input::FingerDown(1, centre);
  Input::FingerDown(2, {10, 700});
  Step();
  int overId = Input::GetTouch(0).fingerId, awayId = Input::GetTouch(1).fingerId;
  EXPECT_TRUE(events_->IsPointerOverGameObject(overId));
  EXPECT_FALSE(events_->IsPointerOverGameObject(awayId));
  Input::NewFrame();
  Input::FingerUp(1, centre);
  Input::FingerUp(2, {10, 700});
  Step();
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEventsTest, ButtonTintsItsGraphicByState) {
  Button* b = MakeButton("Button", {100, 100});
  b->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  Layout();
  Step();
  Image* img = b->gameObject()->GetComponent<Image>();
  img->color = Color::red();
  events_->ProcessPointer(3, centre, true, false);
  EXPECT_EQ(b->currentSelectionState(), Selectable::Pressed);
  EXPECT_EQ(img->tintColor, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(img->color, Color::red());  // the authored colour is kept
  events_->ProcessPointer(3, centre, false, true);
  EXPECT_NE(b->currentSelectionState(), Selectable::Pressed);
}

TEST_F(PointerEventsTest, AlphaHitTestIgnoresClearPixels) {
  int clicks = 0;
  Button* b = MakeButton("Shape", {100, 100}, nullptr, &clicks);
  auto tex = std::make_shared<Texture2D>(2, 1);
  tex->SetPixel(0, 0, Color(1, 1, 1, 0));  // left half clear
  tex->SetPixel(1, 0, Color(1, 1, 1, 1));
  Image* img = b->gameObject()->GetComponent<Image>();
  img->sprite = std::make_shared<Sprite>(tex);
  img->alphaHitTestMinimumThreshold = 0.5f;
  Layout();
  events_->ClickAt({175, 400});
  EXPECT_EQ(clicks, 0);
  events_->ClickAt({225, 400});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, RadialFillCoversItsShareOfTheRectangle) {
  Image* img = Panel("Radial", {100, 100});
  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Radial360;
  Layout();
  struct Case {
    float fill;
    int origin;
    bool clockwise;
    float area;
    Vector2 centroidSide;  // signs of the covered part's centroid from the centre
  };
  const Case cases[] = {{1, 0, true, 10000, {0, 0}},      {0.5f, 0, true, 5000, {-1, 0}},
                        {0.5f, 0, false, 5000, {1, 0}},   {0.25f, 2, true, 2500, {1, 1}},
                        {0.125f, 1, false, 1250, {1, 1}}, {0, 0, true, 0, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fill) + " from " + std::to_string(c.origin));
    img->SetFillAmount(c.fill);
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    std::vector<UIQuad> quads;
    img->Populate(quads, 1);
    float area = 0;
    Vector2 moment;
    auto add = [&](Vector2 a, Vector2 b, Vector2 d) {
      float tri = std::abs((b - a).x * (d - a).y - (b - a).y * (d - a).x) * 0.5f;
      area += tri;
      moment += (a + b + d) * (tri / 3);
    };
    for (const UIQuad& q : quads) {  // each quad is drawn as two triangles
      add(q.pos[0], q.pos[1], q.pos[2]);
      add(q.pos[0], q.pos[2], q.pos[3]);
    }
    EXPECT_NEAR(area, c.area, 1);
    if (area > 0 && c.area < 10000) {
      Vector2 centroid = moment / area - centre;
      if (c.centroidSide.x != 0) { EXPECT_GT(centroid.x * c.centroidSide.x, 1); }
      if (c.centroidSide.y != 0) { EXPECT_GT(centroid.y * c.centroidSide.y, 1); }
    }
  }
}

TEST_F(PointerEventsTest, FindByPathAndClickByName) {
  int clicks = 0;
  RectTransform* menu = Element("Menu", {300, 300});
  MakeButton("Play", {100, 50}, menu->transform(), &clicks);
  Layout();
  EXPECT_EQ(EventSystem::Find("Canvas/Menu/Play"), scene().Find("Canvas/Menu/Play"));
  EXPECT_EQ(EventSystem::Find("Menu/Play"), scene().Find("Canvas/Menu/Play"));
  EXPECT_EQ(EventSystem::Find("Play"), scene().Find("Canvas/Menu/Play"));
  EXPECT_TRUE(EventSystem::ClickByName("Canvas/Menu/Play"));
  EXPECT_EQ(clicks, 1);

  EXPECT_FALSE(EventSystem::ClickByName("Canvas/Menu/Missing"));
  EXPECT_TRUE(log_.Contains("No element 'Canvas/Menu/Missing'"));
  EXPECT_FALSE(EventSystem::ClickByName("Menu"));  // takes no clicks
  auto* play = scene().Find("Canvas/Menu/Play")->GetComponent<Button>();
  play->SetInteractable(false);
  EXPECT_FALSE(EventSystem::ClickByName("Play"));
  EXPECT_TRUE(log_.Contains("is not interactable"));
  play->SetInteractable(true);
  menu->gameObject()->SetActive(false);
  EXPECT_NE(EventSystem::Find("Play"), nullptr);  // still found while off
  EXPECT_FALSE(EventSystem::ClickByName("Play"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, ToggleGroupKeepsOneOn) {
  auto* group = Element("Group", {300, 100})->gameObject()->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    Image* img = Panel("T" + std::to_string(i), {50, 50}, group->transform());
    img->rectTransform()->SetAnchoredPosition({-100.0f + 100 * i, 0});
    auto* t = img->gameObject()->AddComponent<Toggle>();
    t->onValueChanged.AddListener([&, i](bool) { ++changes[static_cast<size_t>(i)]; });
    t->SetGroup(group);
    toggles.push_back(t);
  }
  Step();
  EXPECT_TRUE(toggles[0]->isOn());  // a group without switch-off starts with one on
  toggles[2]->SetIsOn(true);
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(changes[0], 2);
  EXPECT_EQ(changes[2], 1);
  // Clicking the one that is on cannot leave the group empty.
  EXPECT_TRUE(EventSystem::ClickByName("T2"));
  EXPECT_TRUE(toggles[2]->isOn());
  group->allowSwitchOff = true;
  EventSystem::ClickByName("T2");
  EXPECT_FALSE(group->AnyTogglesOn());
  toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes[1], 0);
}

TEST_F(PointerEventsTest, SliderClampsAndFollowsThePointer) {
  Image* bg = Panel("Slider", {200, 20});
  auto* slider = bg->gameObject()->AddComponent<Slider>();
  RectTransform* area = Element("Fill Area", {0, 0}, bg->transform());
  area->SetAnchors({0, 0}, {1, 1});
  RectTransform* fill = Element("Fill", {0, 0}, area->transform());
  slider->fillRect = fill;
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  float last = -1;
  slider->onValueChanged.AddListener([&](float v) { last = v; });
  slider->SetValue(15);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EXPECT_FLOAT_EQ(last, 10);
  slider->SetValue(2.5f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
  slider->SetWholeNumbers(true);
  EXPECT_FLOAT_EQ(slider->value(), 2);  // halves round to even
  Layout();
  events_->ProcessPointer(4, {100 + 150, 400}, true, false);  // three quarters along
  EXPECT_FLOAT_EQ(slider->value(), 8);
  events_->ProcessPointer(4, {100 + 150, 400}, false, true);
}

TEST_F(PointerEventsTest, ScrollRectDragsItsContentWithinBounds) {
  Image* view = Panel("Scroll", {200, 200});
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  RectTransform* content = Element("Content", {200, 600}, view->transform());
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 600});
  content->SetAnchoredPosition({0, 0});
  scroll->content = content;
  int clicks = 0;
  Button* item = MakeButton("Item", {100, 50}, content->transform(), &clicks);
  (void)item;
  Layout();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);  // at the top

  // Drag up by 100 once past the threshold: content follows, and the press is no click.
  events_->ProcessPointer(7, {200, 350}, true, false);
  events_->ProcessPointer(7, {200, 360}, false, false);
  events_->ProcessPointer(7, {200, 460}, false, false);
  events_->ProcessPointer(7, {200, 460}, false, true);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4);

  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3);
  // Dragging past the end stays at the end.
  events_->ProcessPointer(7, {200, 300}, true, false);
  events_->ProcessPointer(7, {200, 700}, false, false);
  events_->ProcessPointer(7, {200, 700}, false, true);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
}

}  // namespace
