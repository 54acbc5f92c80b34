// The debug console's entries without a window: grouping, ranges, read-only
// entries, actions run between frames, and values that announce their own
// change without looping through the console.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/debug/DebugConsole.h"

using platform::DebugConsole;

namespace {

DebugConsole::Entry Action(const char* category, const char* name, std::function<void()> fn) {
  DebugConsole::Entry e;
  e.category = category;
  e.name = name;
  e.action = std::move(fn);
  return e;
}

DebugConsole::Entry Number(const char* name, float* value, float min, float max) {
  DebugConsole::Entry e;
  e.category = "Numbers";
  e.name = name;
  e.kind = DebugConsole::Kind::Number;
  e.min = min;
  e.max = max;
  e.getNumber = [value] { return *value; };
  e.setNumber = [value](float v) { *value = v; };
  return e;
}

TEST(DebugConsole, GroupsByCategoryInOrderAndReplacesAnEntryOfTheSameName) {
  DebugConsole console;
  int first = 0, second = 0;
  console.Add(Action("B", "one", [] {}));
  console.Add(Action("A", "two", [] {}));
  console.Add(Action("B", "three", [&] { ++first; }));
  console.Add(Action("B", "three", [&] { ++second; }));
  EXPECT_EQ(console.Categories(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(console.entries().size(), 3u);
  console.Press("three");
  console.RunPending();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(DebugConsole, NumbersAreClampedToTheirRangeAndReadOnlyEntriesRefuse) {
  DebugConsole console;
  float scale = 1;
  console.Add(Number("scale", &scale, 0, 20));
  struct Case {
    float asked, kept;
  } cases[] = {{-3, 0}, {0, 0}, {7.5f, 7.5f}, {20, 20}, {21, 20}};
  for (const Case& c : cases) {
    EXPECT_TRUE(console.SetNumber("scale", c.asked));
    EXPECT_FLOAT_EQ(scale, c.kept) << c.asked;
    EXPECT_FLOAT_EQ(console.Find("scale")->number, c.kept) << "shown as set";
  }
  float fixed = 4;
  DebugConsole::Entry readOnly = Number("fixed", &fixed, 0, 10);
  readOnly.readOnly = true;
  console.Add(readOnly);
  EXPECT_FALSE(console.SetNumber("fixed", 2));
  EXPECT_FALSE(console.SetNumber("missing", 2));
  EXPECT_FALSE(console.SetText("scale", "3")) << "a number is no text";
  EXPECT_FLOAT_EQ(fixed, 4);
}

TEST(DebugConsole, APressRunsBetweenFramesOnceAndAThrowingActionLeavesTheRest) {
  DebugConsole console;
  std::vector<std::string> ran;
  console.Add(Action("A", "fails", [&] {
    ran.push_back("fails");
    throw std::runtime_error("broken");
  }));
  console.Add(Action("A", "works", [&] { ran.push_back("works"); }));
  console.Press("fails");
  console.Press("works");
  console.Press("unknown");
  EXPECT_TRUE(ran.empty()) << "nothing runs at the press";
  EXPECT_EQ(console.pending(), 2u);
  console.RunPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"fails", "works"}));
  console.RunPending();
  EXPECT_EQ(ran.size(), 2u);
}

// A getter that announces its own change each time it is read (as the ad
// status once did) asks the console to read it again from inside the read.
TEST(DebugConsole, AGetterAnnouncingItsOwnChangeIsReadOncePerRefresh) {
  DebugConsole console;
  int reads = 0;
  DebugConsole::Entry e;
  e.category = "Ads";
  e.name = "state";
  e.kind = DebugConsole::Kind::Text;
  e.live = true;
  e.getText = [&] {
    ++reads;
    console.Refresh("state");
    return "read " + std::to_string(reads);
  };
  console.Add(e);
  EXPECT_EQ(reads, 1);
  for (int frame = 0; frame < 3; ++frame) console.RefreshLive();
  EXPECT_EQ(reads, 4);
  EXPECT_EQ(console.Find("state")->text, "read 4");
}

}  // namespace
