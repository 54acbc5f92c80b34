// The debug hook that opens the snapshot picker: found in the scene as the
// console finds it, it raises its event to the code listeners and to the
// calls the content authored on it.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateLoader.h"
#include "services/debug/DebugTrigger.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

// Counts the "Show" messages it is sent.
class PickerStandIn : public Component {
  PLATFORM_COMPONENT(PickerStandIn)
 public:
  int shown = 0;
  bool ReceiveMessage(std::string_view name, const std::any&) override {
    if (name != "Show") return false;
    ++shown;
    return true;
  }
  bool AnswersMessage(std::string_view name) const override { return name == "Show"; }
};

class DebugTriggerTest : public testsupport::SceneTest {
 protected:
  DebugTriggerTest() { ComponentRegistry::Templates().Add<PickerStandIn>("PickerStandIn"); }
};

TEST_F(DebugTriggerTest, OpeningRaisesTheEventToCodeAndAuthoredListenersEachTime) {
  serial::ReadContext ctx;
  GameObject* root = TemplateLoader::Build(serial::Json::parse(R"({"name": "Menu",
      "components": [{"type": "PickerStandIn"},
        {"type": "DebugTrigger", "fields": {"onOpenSaveSlots": {"calls": [
          {"target": {"path": ""}, "method": "Show"}]}}}]})"),
                                           scene(), ctx);
  for (const auto& d : ctx.Diagnostics()) ADD_FAILURE() << d.Text();
  ASSERT_NE(root, nullptr);

  auto* trigger = scene().FindObjectOfType<qv::DebugTrigger>();
  ASSERT_NE(trigger, nullptr);
  int codeCalls = 0;
  trigger->onOpenSaveSlots.AddListener([&] { ++codeCalls; });
  trigger->OpenSaveSlots();
  trigger->OpenSaveSlots();
  EXPECT_EQ(codeCalls, 2);
  EXPECT_EQ(root->GetComponent<PickerStandIn>()->shown, 2);
}

}  // namespace
