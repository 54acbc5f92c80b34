#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/serial/Json.h"
#include "support/SceneFixture.h"
#include "toolkit/PickAText.h"
#include "toolkit/SetTextCore.h"

namespace qv {
namespace {

using platform::LogLevel;

class SetTextTest : public testsupport::SceneTest {
 protected:
  SetTextEvent* MakeSetter(const std::string& format = "{0}") {
    platform::GameObject* go = scene().CreateGameObject("Coins");
    auto* setter = go->AddComponent<SetTextEvent>();
    setter->stringFormat = format;
    setter->onTextChange.AddListener([this](const std::string& t) { written.push_back(t); });
    return setter;
  }
  std::vector<std::string> written;
};

TEST_F(SetTextTest, FormatsEveryKindOfValue) {
  struct Case {
    std::string format;
    platform::FormatArg value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"{0} coins", 1250, "1250 coins"}, {"{0}", 1250, "1250"},  {"[{0}]", "abc", "[abc]"},
      {"{0:F2}", 2.5, "2.50"},           {"x{0:0}", 1.5f, "x2"}, {"{0:N0}", 1234567LL, "1,234,567"},
  };
  SetTextEvent* setter = MakeSetter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    setter->stringFormat = c.format;
    written.clear();
    setter->SetText(c.value);
    EXPECT_EQ(written, std::vector<std::string>{c.expected});
  }
  written.clear();
  setter->stringFormat = "[{0}]";
  setter->SetTextNoFormat("abc");
  EXPECT_EQ(written, std::vector<std::string>{"abc"});
}

TEST_F(SetTextTest, ShowOnSetSwitchesTheObjectOn) {
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show);
    SetTextEvent* setter = MakeSetter();
    setter->showOnSet = show;
    setter->gameObject()->SetActive(false);
    written.clear();
    setter->SetText(7);
    EXPECT_EQ(setter->gameObject()->activeSelf(), show);
    EXPECT_EQ(written, std::vector<std::string>{"7"});
  }
}

TEST_F(SetTextTest, MalformedFormatIsLoggedOnceAndValueWrittenPlain) {
  ::testing::internal::CaptureStderr();
  SetTextEvent* setter = MakeSetter("{1} coins");
  setter->SetText(5);
  setter->SetText(6);
  EXPECT_EQ(log_.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log_.Contains("Malformed stringFormat \"{1} coins\" on 'Coins'"));
  setter->stringFormat = "{0";
  setter->SetText("x");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log_.Count(LogLevel::Error), 2);
  EXPECT_EQ(written, (std::vector<std::string>{"5", "6", "x"}));
}

TEST(StringFormatCheckTest, AcceptsSoundFormatsOnly) {
  struct Case {
    std::string format;
    bool sound;
  };
  const std::vector<Case> cases = {
      {"{0}", true},     {"{0} coins", true}, {"{0:X}", true},  {"{0:F2}", true},
      {"{{{0}}}", true}, {"no value", true},  {"{1}", false},   {"{0", false},
      {"}", false},      {"{x}", false},      {"{0:F2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const auto reason = SetTextCore::CheckStringFormat(c.format);
    EXPECT_EQ(!reason.has_value(), c.sound);
    if (reason) { EXPECT_FALSE(reason->empty()); }
  }
}

TEST_F(SetTextTest, ColorAndLocalizationEvents) {
  SetTextEvent* setter = MakeSetter();
  std::vector<platform::Color> colors;
  int updates = 0;
  setter->onColorChange.AddListener([&colors](platform::Color c) { colors.push_back(c); });
  setter->onUpdateLocalization.AddListener([&updates] { ++updates; });
  setter->SetColor(platform::Color::red());
  setter->OnUpdateLocalization();
  EXPECT_EQ(colors, std::vector<platform::Color>{platform::Color::red()});
  EXPECT_EQ(updates, 1);
}

class PickATextTest : public testsupport::SceneTest {
 protected:
  PickAText* MakePicker(std::vector<std::string> texts, bool onEnable = true) {
    platform::GameObject* go = scene().CreateGameObject("Tip");
    go->SetActive(false);
    auto* picker = go->AddComponent<PickAText>();
    picker->texts = std::move(texts);
    picker->onEnable = onEnable;
    picker->onText.AddListener([this](const std::string& t) { picked.push_back(t); });
    return picker;
  }
  std::vector<std::string> picked;
};

TEST_F(PickATextTest, PicksOnEnableAndOnForcedPick) {
  platform::Random::InitState(2);
  PickAText* picker = MakePicker({"a", "b", "c"});
  picker->gameObject()->SetActive(true);
  ASSERT_EQ(picked.size(), 1u);
  for (int i = 0; i < 60; ++i) picker->ForcedPick();
  EXPECT_EQ(picked.size(), 61u);
  EXPECT_EQ(std::set<std::string>(picked.begin(), picked.end()),
            (std::set<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(picker->gameObject()->activeSelf());
}

TEST_F(PickATextTest, NoPickWhenSwitchedOffOrEmpty) {
  PickAText* quiet = MakePicker({"a"}, false);
  quiet->gameObject()->SetActive(true);
  EXPECT_TRUE(picked.empty());
  quiet->PickText();
  EXPECT_EQ(picked, std::vector<std::string>{"a"});

  picked.clear();
  ::testing::internal::CaptureStderr();
  PickAText* empty = MakePicker({});
  empty->gameObject()->SetActive(true);
  empty->ForcedPick();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(log_.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log_.Contains("[PickAText] 'Tip' has no texts to pick from"));
}

TEST(TextComponentsRegistryTest, TemplatesCreateThemWithTheirFields) {
  testsupport::RegisterGameComponents();
  const auto& registry = platform::ComponentRegistry::Templates();
  const platform::ComponentRegistry::Entry* setter = registry.Find("SetTextEvent");
  const platform::ComponentRegistry::Entry* picker = registry.Find("PickAText");
  ASSERT_NE(setter, nullptr);
  ASSERT_NE(picker, nullptr);
  platform::serial::ReadContext ctx("template");
  auto text = setter->create();
  ASSERT_TRUE(
      setter->read(platform::serial::Json::parse(R"({"showOnSet":true,"stringFormat":"{0} gems"})"),
                   *text, ctx));
  EXPECT_TRUE(static_cast<SetTextEvent&>(*text).showOnSet);
  EXPECT_EQ(static_cast<SetTextEvent&>(*text).stringFormat, "{0} gems");
  auto pick = picker->create();
  ASSERT_TRUE(picker->read(platform::serial::Json::parse(R"({"texts":["a","b"],"onEnable":false})"),
                           *pick, ctx));
  EXPECT_EQ(static_cast<PickAText&>(*pick).texts, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(static_cast<PickAText&>(*pick).onEnable);
}

}  // namespace
}  // namespace qv
