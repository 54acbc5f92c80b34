/*
 * Builds a dialog from JSON text into a store scene, instantiates it under the test canvas and
 * checks that the copy works as live UI. Parsing errors collect in the read context and are
 * checked before anything is copied. Layout is then forced, and the checks go from plain fields
 * and an inner reference to the stacked position and a click by path.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/TweenAnimation.h"

namespace {

using namespace platform;
using uitest::CanvasTest;

TEST_F(CanvasTest, AUiTemplateBuildsWithItsFieldsAndReferences) {
  // Enum fields come in both spellings: "OutBack" and "Scale" by name, the bar's image type by the
  // number 2, which must read back as Filled.
  const char* json = R"({
    "name": "Dialog",
    "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": {"x": 200, "y": 120}}},
      {"type": "Image", "fields": {"color": {"r": 0, "g": 0, "b": 1, "a": 1}}},
      {"type": "VerticalLayoutGroup", "fields": {"spacing": 4, "childForceExpandHeight": false,
                                                 "padding": {"top": 6}}}
    ],
    "children": [
      {"name": "Ok", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": {"x": 80, "y": 30}}},
        {"type": "Image"},
        {"type": "Button", "fields": {"targetGraphic": {"path": "Ok", "component": "Image"}}},
        {"type": "TweenAnimation", "fields": {"id": "Dialog_Show", "animationType": "Scale",
                                              "endValueV3": {"x": 2, "y": 2, "z": 2},
                                              "easeType": "OutBack", "autoPlay": false}}
      ]},
      {"name": "Bar", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": {"x": 80, "y": 10}}},
        {"type": "Image", "fields": {"type": 2, "fillAmount": 0.25}}
      ]}
    ]
  })";
  serial::ReadContext ctx("dialog.json");
  // The template lives in a scene of its own, so the canvas scene holds just the instantiated
  // dialog and the click by path cannot meet the original.
  Scene store("store");
  GameObject* t = TemplateLoader::Build(serial::Json::parse(json), store, ctx);
  ASSERT_TRUE(t);
  // The streamed message is evaluated only when the assertion fails, so front() is not called on
  // an empty list of diagnostics.
  ASSERT_FALSE(ctx.HasErrors()) << ctx.Diagnostics().front().Text();
  GameObject* dialog = scene().Instantiate(*t, &canvasGo_->transform());
  // Corners are read further down, so the layout group must have placed its children by then.
  Layout();
  auto* ok = dialog->transform().Find("Ok")->gameObject();
  // The reference was written as a path inside the template. After instantiation it must point at
  // the copy's own image and not at the one in the store.
  EXPECT_EQ(ok->GetComponent<Button>()->targetGraphic.get(), ok->GetComponent<Image>());
  EXPECT_EQ(ok->GetComponent<TweenAnimation>()->easeType, Ease::OutBack);
  auto* bar = dialog->transform().Find("Bar")->gameObject()->GetComponent<Image>();
  EXPECT_EQ(bar->type, Image::Type::Filled);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
  // The layout group from the template stacks the children under its padding.
  auto corners = ok->GetComponent<RectTransform>()->GetWorldCorners();
  // Corner 1 is the top left. The screen is 800 high, so its centre is at 400; half the dialog's
  // 120 adds 60 and the top padding takes off 6, giving 454.
  EXPECT_NEAR(corners[1].y, 400 + 60 - 6, 1e-3);
  int clicks = 0;
  ok->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(EventSystem::ClickByName("Canvas/Dialog/Ok"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
