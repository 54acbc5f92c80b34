#include <gtest/gtest.h>

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "support/SceneFixture.h"
#include "toolkit/NameAsLabel.h"

namespace qv {
namespace {

class NameAsLabelTest : public testsupport::SceneTest {
 protected:
  // An object with the label on a child, as name plates are built.
  NameAsLabel* Make(const std::string& name, NameAsLabel::UpdateType update) {
    platform::GameObject* go = scene().CreateGameObject(name);
    platform::GameObject* child = scene().CreateGameObject("Label", &go->transform());
    text = child->AddComponent<platform::Text>();
    auto* plate = go->AddComponent<NameAsLabel>();
    plate->update = update;
    return plate;
  }
  platform::Text* text = nullptr;
};

TEST_F(NameAsLabelTest, OnceWritesTheFirstFrameThenStops) {
  NameAsLabel* plate = Make("gate RUNNER", NameAsLabel::UpdateType::Once);
  Step();
  EXPECT_EQ(plate->gameObject()->name(), "Gate Runner");
  EXPECT_EQ(text->text, "Gate Runner");
  EXPECT_FALSE(plate->enabled());
  plate->gameObject()->SetName("Renamed");
  Step(2);
  EXPECT_EQ(text->text, "Gate Runner");
}

TEST_F(NameAsLabelTest, AlwaysMirrorsRenames) {
  NameAsLabel* plate = Make("boss", NameAsLabel::UpdateType::Always);
  Step();
  EXPECT_EQ(text->text, "Boss");
  plate->gameObject()->SetName("Renamed");
  Step();
  EXPECT_TRUE(plate->enabled());
  EXPECT_EQ(text->text, "Renamed");
}

TEST_F(NameAsLabelTest, SettingTextOrCaseRenamesAndWritesAtOnce) {
  NameAsLabel* plate = Make("x", NameAsLabel::UpdateType::Once);
  Step();
  plate->SetText("hello world");
  EXPECT_EQ(plate->GetText(), "Hello World");
  EXPECT_EQ(text->text, "Hello World");
  plate->SetCase(StringCases::UPPER);
  EXPECT_EQ(plate->GetText(), "HELLO WORLD");
  EXPECT_EQ(text->text, "HELLO WORLD");
}

TEST_F(NameAsLabelTest, WithoutALabelOnlyTheNameChanges) {
  platform::GameObject* go = scene().CreateGameObject("lonely one");
  auto* plate = go->AddComponent<UseProjectName>();
  Step();
  EXPECT_EQ(go->name(), "Lonely One");
  EXPECT_FALSE(plate->label);
}

}  // namespace
}  // namespace qv
