// Listeners authored in content on the widgets' events and on the relays'
// events: what reaches the target, in which order, what a copy keeps, and how
// a broken call is reported.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "core/UIElement.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/SceneFixture.h"
#include "toolkit/AnimationEvent.h"
#include "toolkit/BooleanEventHandler.h"
#include "toolkit/CollisionEvents.h"
#include "toolkit/Counter.h"
#include "toolkit/SmartButton.h"
#include "toolkit/TriggerEvents.h"

using namespace platform;

namespace {

// Writes down every "Note" it is sent, as text.
class Notebook : public Component {
  PLATFORM_COMPONENT(Notebook)
 public:
  std::vector<std::string> notes;
  // Returning false leaves the message unanswered. The empty argument is tested first because
  // any_cast gives null for it and it would end up as "(other)". The casts match the exact type
  // only, so an int or a double is also noted as "(other)", which lets the tests tell which type
  // really arrived.
  bool ReceiveMessage(std::string_view name, const std::any& arg) override {
    if (name != "Note") return false;
    if (!arg.has_value()) notes.push_back("(none)");
    else if (auto* f = std::any_cast<float>(&arg)) notes.push_back("float " + std::to_string(*f));
    else if (auto* b = std::any_cast<bool>(&arg)) notes.push_back(*b ? "bool true" : "bool false");
    else if (auto* s = std::any_cast<std::string>(&arg)) notes.push_back("text " + *s);
    else notes.push_back("(other)");
    return true;
  }
  // Has to name the same messages as ReceiveMessage, or a call could be judged answerable and then
  // refused, or the reverse.
  bool AnswersMessage(std::string_view name) const override { return name == "Note"; }
};

class AuthoredCalls : public testsupport::SceneTest {
 protected:
  // The templates name their components by text, so Notebook has to be registered before a test
  // builds one.
  AuthoredCalls() { ComponentRegistry::Templates().Add<Notebook>("Notebook"); }

  // A diagnostic fails the test without stopping it, and the object is returned even so. Callers
  // therefore assert that it is not null before using it.
  GameObject* Build(const char* text) {
    serial::ReadContext ctx;
    GameObject* go = TemplateLoader::Build(serial::Json::parse(text), scene(), ctx);
    for (const auto& d : ctx.Diagnostics()) ADD_FAILURE() << d.Text();
    return go;
  }
  // Gives the live list, so a test's own listener can write into the same sequence as the authored
  // calls. The object must carry a Notebook, as the pointer is not checked.
  static std::vector<std::string>& NotesOf(GameObject* go) {
    return go->GetComponent<Notebook>()->notes;
  }
};

// A call to the root's notebook with the given argument text.
std::string NoteCall(const std::string& argument) {
  // The argument is pasted in as raw JSON, so a text needs its own quotes: 0.5 is a number,
  // "\"hi\"" a string. The empty path means the root of the template, not the object holding the
  // event, which is why calls authored on the children below still reach the root's notebook.
  return R"({"target": {"path": ""}, "method": "Note", "argument": )" + argument + "}";
}

TEST_F(AuthoredCalls, ArgumentsArriveTypedAfterTheCodeListeners) {
  // Four calls on one event, differing only in their argument; the last has no argument key at all
  // and must arrive as an empty value.
  const std::string text = R"({"name": "Root", "components": [{"type": "Notebook"},
      {"type": "BooleanEventHandler", "fields": {"onTrue": {"calls": [)" +
                           NoteCall("0.5") + "," + NoteCall("true") + "," + NoteCall("\"hi\"") +
                           "," + R"({"target": {"path": ""}, "method": "Note"}]}}}]})";
  GameObject* root = Build(text.c_str());
  ASSERT_NE(root, nullptr);
  auto* relay = root->GetComponent<qv::BooleanEventHandler>();
  // Added after the template was built with its calls, yet expected to run before them: the order
  // is code first, then authored, whichever was attached earlier.
  relay->onTrue.AddListener([&] { NotesOf(root).push_back("code"); });
  relay->Handle(true);
  // std::to_string writes six decimals, so 0.5 reads as "0.500000".
  const std::vector<std::string> expected = {"code", "float 0.500000", "bool true", "text hi",
                                             "(none)"};
  EXPECT_EQ(NotesOf(root), expected);
  relay->Handle(false);  // the other event has no calls
  EXPECT_EQ(NotesOf(root).size(), expected.size());
}

// Each event's call notes its own name, so the notes say which events reached
// which notebook.
TEST_F(AuthoredCalls, ACopysEventsCallTheCopysTargetsAndKeepNoCodeListeners) {
  // An event field whose one call notes `note`.
  auto calls = [](const char* field, const char* note) {
    // Returns the whole "fields" object, not just the event, so it can stand directly after the
    // key in the template text. The note is wrapped in quotes here because NoteCall takes raw
    // JSON.
    return std::string("{\"") + field + "\": {\"calls\": [" + NoteCall(std::string("\"") + note + "\"") +
           "]}}";
  };
  const std::string text =
      R"({"name": "Root", "components": [{"type": "Notebook"}], "children": [
      {"name": "Widgets", "components": [
        {"type": "Toggle", "fields": )" + calls("onValueChanged", "toggle") + R"(},
        {"type": "Slider", "fields": )" + calls("onValueChanged", "slider") + R"(},
        {"type": "ScrollRect", "fields": )" + calls("onValueChanged", "scroll") + R"(}]},
      {"name": "Relays", "components": [
        {"type": "AnimationEvent", "fields": )" + calls("eventA", "eventA") + R"(},
        {"type": "TriggerEvents", "fields": )" + calls("onTriggerEnter", "onTriggerEnter") + R"(},
        {"type": "CollisionEvents", "fields": )" + calls("onCollisionExit", "onCollisionExit") + R"(},
        {"type": "Counter", "fields": )" + calls("onValueUp", "onValueUp") + R"(},
        {"type": "SmartButton", "fields": )" + calls("onPressed", "onPressed") + R"(},
        {"type": "UIElement", "fields": )" + calls("OnOpen", "OnOpen") + R"(}]}]})";
  GameObject* source = Build(text.c_str());
  ASSERT_NE(source, nullptr);

  struct Raise {
    const char* note;
    // Takes the two child objects as arguments so that the same table can be run on the copy and
    // then on the source.
    std::function<void(GameObject* widgets, GameObject* relays)> raise;
  };
  // The order here is the order of the expected notes. Some entries go through the component's own
  // method, such as SetIsOn or Open, and so also check that it raises the event; others invoke the
  // event directly.
  const Raise raises[] = {
      {"toggle", [](GameObject* w, GameObject*) { w->GetComponent<Toggle>()->SetIsOn(true); }},
      {"slider", [](GameObject* w, GameObject*) { w->GetComponent<Slider>()->SetValue(0.5f); }},
      {"scroll",
       [](GameObject* w, GameObject*) { w->GetComponent<ScrollRect>()->onValueChanged.Invoke({}); }},
      {"eventA", [](GameObject*, GameObject* r) { r->GetComponent<qv::AnimationEvent>()->EventA({}); }},
      {"onTriggerEnter",
       [](GameObject*, GameObject* r) { r->GetComponent<qv::TriggerEvents>()->onTriggerEnter.Invoke(nullptr); }},
      {"onCollisionExit",
       [](GameObject*, GameObject* r) { r->GetComponent<qv::CollisionEvents>()->OnCollisionExit({}); }},
      {"onValueUp", [](GameObject*, GameObject* r) { r->GetComponent<qv::Counter>()->onValueUp.Invoke(1); }},
      {"onPressed",
       [](GameObject*, GameObject* r) { r->GetComponent<qv::SmartButton>()->core.onPressed.Invoke(); }},
      {"OnOpen", [](GameObject*, GameObject* r) { r->GetComponent<qv::UIElement>()->Open(); }},
  };
  // Shared by two listeners, one on a widget event and one on a relay event, both attached to the
  // source only.
  int codeCalls = 0;
  source->transform().Find("Widgets")->gameObject()->GetComponent<Toggle>()->onValueChanged.AddListener(
      [&](bool) { ++codeCalls; });
  source->transform().Find("Relays")->gameObject()->GetComponent<qv::AnimationEvent>()->eventA.AddListener(
      [&](const AnimationEventRecord&) { ++codeCalls; });

  // Must come after the code listeners are added; copying earlier would make the check that they
  // are dropped pass without proving anything.
  GameObject* copy = scene().Instantiate(*source);
  std::vector<std::string> expected;
  for (const Raise& r : raises) {
    r.raise(copy->transform().Find("Widgets")->gameObject(), copy->transform().Find("Relays")->gameObject());
    expected.push_back(std::string("text ") + r.note);
  }
  EXPECT_EQ(NotesOf(copy), expected);
  // The copy's events were raised but the source heard nothing, so the targets inside the template
  // were redirected to their counterparts in the copy.
  EXPECT_TRUE(NotesOf(source).empty());
  EXPECT_EQ(codeCalls, 0);

  // The template's own events still reach the template, code listeners first.
  for (const Raise& r : raises)
    r.raise(source->transform().Find("Widgets")->gameObject(),
            source->transform().Find("Relays")->gameObject());
  // The source's notebook was still empty before this loop, so the same list fits it exactly. The
  // two code listeners ran once each, giving 2.
  EXPECT_EQ(NotesOf(source), expected);
  EXPECT_EQ(codeCalls, 2);
}

TEST_F(AuthoredCalls, AScenePathIsLookedUpAtEachCallAndABrokenCallIsLoggedOnce) {
  // The first call aims at a scene path that does not exist yet, the second at an object that
  // exists but has no component answering "Heal". Both are broken at the time of the call, not of
  // the build, so Build reports nothing.
  GameObject* root = Build(R"({"name": "Relay", "components": [
      {"type": "BooleanEventHandler", "fields": {
        "onTrue": {"calls": [{"scene": "World/Board", "method": "Note", "argument": 2}]},
        "onFalse": {"calls": [{"scene": "Relay", "method": "Heal"}]}}}]})");
  ASSERT_NE(root, nullptr);
  auto* relay = root->GetComponent<qv::BooleanEventHandler>();
  // Raised twice each, so that a report repeated per call would be counted as 2.
  relay->OnTrue();
  relay->OnTrue();
  relay->OnFalse();
  relay->OnFalse();
  auto count = [&](const std::string& fragment) {
    int n = 0;
    // Adds 1 for an error line holding the fragment and 0 otherwise, since the comparison is a
    // bool. Warnings with the same text do not count.
    for (const auto& line : log_.lines()) n += line.level == LogLevel::Error &&
                                               line.text.find(fragment) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("[Event] the target of a call to \"Note\" is missing ('World/Board')"), 1);
  EXPECT_EQ(count("[Event] no component on 'Relay' answers \"Heal\""), 1);

  // Made later, the board is found by the next call.
  GameObject* world = scene().CreateGameObject("World");
  GameObject* board = scene().CreateGameObject("Board");
  // The path "World/Board" follows parent and child names, so the board is only reachable by it
  // once it hangs under World.
  board->transform().SetParent(&world->transform());
  board->AddComponent<Notebook>();
  relay->OnTrue();
  // The authored 2 is a whole number in the JSON but arrives as a float. The single note also
  // shows that the two earlier failed calls were not kept and delivered late.
  EXPECT_EQ(NotesOf(board), std::vector<std::string>{"float 2.000000"});
}

}  // namespace
