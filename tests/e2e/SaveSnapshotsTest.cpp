// Save snapshots in the whole game: the debug hook opens the picker over the
// main menu, its buttons take a snapshot of a played save, load it back after
// more play (the game starts again on the restored stores, and what the old
// game held in memory never reaches them) and delete rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplaySession.h"
#include "core/GameController.h"
#include "core/ISaveController.h"
#include "platform/input/Input.h"
#include "platform/scene/Ref.h"
#include "progression/CurrencyController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "run/WorldController.h"
#include "services/debug/DebugTrigger.h"
#include "services/debug/SaveSlots.h"
#include "services/debug/UI_SaveSlots.h"
#include "support/GameBoot.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPicker = "UIRoot/SaveSlotsPicker/Window";
constexpr const char* kNewSnapshot = "UIRoot/SaveSlotsPicker/Window/Panel/NewSnapshot";

std::string Row(int i, const std::string& part) {
  return std::string("UIRoot/SaveSlotsPicker/Window/Panel/List/Slot") + std::to_string(i) + "/" + part;
}

class SaveSnapshots : public testsupport::GameTest {
 protected:
  void TearDown() override {
    session_.reset();
    if (lines_) std::fclose(lines_);
    platform::Input::SetMouseButton(0, false);
    GameTest::TearDown();
  }

  // The debug console's option: the scene's hook, when it has one.
  bool OpenPicker() {
    auto* trigger = engine().activeScene().FindObjectOfType<qv::DebugTrigger>();
    if (!trigger) return false;
    trigger->OpenSaveSlots();
    return StepUntil([] { return testsupport::Shown(kPicker); }, 10);
  }
  // One run played by the pilot from the main menu, back to the menu.
  bool PlayARun(std::uint32_t seed) {
    if (!lines_) lines_ = std::tmpfile();
    session_.emplace(1, seed, lines_);
    const bool ended = PilotUntil(*session_, [&] { return session_->Done(); }, 60 * 60 * 8);
    session_.reset();
    return ended && StepUntil([] { return testsupport::Shown("UIRoot/MainMenu"); }, 60 * 30);
  }
  // The wallet's coins, and its record as the save-game store holds it.
  static int Coins(qv::GameController* hub) { return hub->currencies->SoftCurrency().Current().ToInt(); }
  static std::string Wallet(qv::GameController* hub) {
    return hub->saveGame->GetString(qv::CurrencyController::persistedFieldName, "");
  }
  int RowCount() const {
    int n = 0;
    while (testsupport::Shown(Row(n, "Load"))) ++n;
    return n;
  }

  std::optional<qv::app::AutoplaySession> session_;
  std::FILE* lines_ = nullptr;
};

TEST_F(SaveSnapshots, ARestoredSnapshotBringsBackItsProgressAfterTheRestart) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  const int coinsAtStart = Coins(hub);
  ASSERT_TRUE(PlayARun(3)) << "the first run did not end";
  ASSERT_NE(Coins(hub), coinsAtStart) << "the run paid out";

  ASSERT_TRUE(OpenPicker());
  EXPECT_EQ(RowCount(), 0);
  ASSERT_TRUE(platform::EventSystem::ClickByName(kNewSnapshot));
  Step(2);
  EXPECT_FALSE(testsupport::Shown(kPicker)) << "a new snapshot closes the picker";
  ASSERT_EQ(std::distance(fs::directory_iterator(saves() / "SaveSlots"), fs::directory_iterator()), 1);
  // The snapshot saved the game first: what it holds is what the store holds now.
  const int coinsAtSnapshot = Coins(hub);
  const std::string walletAtSnapshot = Wallet(hub);
  const std::vector<int> bestAtSnapshot = hub->worldController->Highscores();

  ASSERT_TRUE(PlayARun(4)) << "the second run did not end";
  ASSERT_NE(Coins(hub), coinsAtSnapshot) << "play went on after the snapshot";
  hub->SaveData();
  ASSERT_NE(Wallet(hub), walletAtSnapshot);

  ASSERT_TRUE(OpenPicker());
  ASSERT_EQ(RowCount(), 1);
  qv::GameController* oldHub = hub;
  // Followed by handle, not by address: the new hub may well be built where
  // the old one was freed.
  const platform::Ref<qv::GameController> oldHubHandle(oldHub);
  ASSERT_TRUE(platform::EventSystem::ClickByName(Row(0, "Load")));
  // Until the restart the old game still runs: what it writes to its store
  // and the saves it tries (the autosave, and its store's own save on the way
  // out) must not reach the restored entries.
  oldHub->saveGame->SetString(qv::CurrencyController::persistedFieldName, "written by the old game");
  oldHub->saveGame->SetString("WrittenByTheOldGame", "1");
  oldHub->SaveData();
  oldHub->saveGame->Save();
  ASSERT_TRUE(StepUntil(
      [&] {
        qv::GameController* h = qv::GameController::gameController;
        return !oldHubHandle && h && h->IsStarted() && testsupport::Shown("UIRoot/MainMenu");
      },
      600))
      << "the game did not start again on the restored stores: old hub "
      << (oldHubHandle ? "still there" : "gone") << ", hub "
      << (qv::GameController::gameController ? "present" : "missing") << ", started "
      << (qv::GameController::gameController && qv::GameController::gameController->IsStarted())
      << ", menu shown " << testsupport::Shown("UIRoot/MainMenu");
  hub = qv::GameController::gameController;
  EXPECT_EQ(Coins(hub), coinsAtSnapshot);
  EXPECT_EQ(Wallet(hub), walletAtSnapshot);
  EXPECT_EQ(hub->worldController->Highscores(), bestAtSnapshot);
  EXPECT_FALSE(hub->saveGame->HasKey("WrittenByTheOldGame"));

  // The new game saves again, and the restored progress outlives a relaunch.
  hub->saveGame->SetInt("SavedAfterRestore", 1);
  hub->SaveData();
  Quit();
  hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(Coins(hub), coinsAtSnapshot);
  EXPECT_EQ(hub->saveGame->GetInt("SavedAfterRestore", 0), 1);
}

TEST_F(SaveSnapshots, ThePickersRowsShowEachSnapshotAndTheirButtonsEditAndDelete) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(OpenPicker());
    ASSERT_TRUE(platform::EventSystem::ClickByName(kNewSnapshot));
    Step(90);  // a second later: a name of its own
  }
  ASSERT_TRUE(OpenPicker());
  ASSERT_EQ(RowCount(), 2);
  qv::SaveSlots* tool = hub->saveSlots;
  ASSERT_NE(tool, nullptr);
  for (int i = 0; i < 2; ++i) {
    auto* label = platform::EventSystem::Find(Row(i, "FileName"))->GetComponent<platform::Text>();
    EXPECT_EQ(label->text, tool->savegames[static_cast<std::size_t>(i)].filename);
    EXPECT_NE(label->text.find("_World 0 Floor"), std::string::npos) << label->text;
  }

  // The note: a tap focuses it, typed text goes in, Return ends the edit.
  auto* note = platform::EventSystem::Find(Row(1, "Note"))->GetComponent<platform::InputField>();
  EXPECT_EQ(note->text(), tool->savegames[1].saveInfo);
  ASSERT_TRUE(platform::EventSystem::ClickByName(Row(1, "Note")));
  Step(1);
  ASSERT_TRUE(note->isFocused());
  for (int i = 0; i < 200 && !note->text().empty(); ++i) {
    platform::Input::SetKey(platform::KeyCode::Backspace, true);
    Step(1);
    platform::Input::NewFrame();
    platform::Input::SetKey(platform::KeyCode::Backspace, false);
    Step(1);
    platform::Input::NewFrame();
  }
  EXPECT_EQ(note->text(), "");
  platform::Input::AddInputString("boss next");
  Step(1);
  platform::Input::NewFrame();
  platform::Input::SetKey(platform::KeyCode::Return, true);
  Step(1);
  platform::Input::NewFrame();
  platform::Input::SetKey(platform::KeyCode::Return, false);
  EXPECT_FALSE(note->isFocused());
  EXPECT_EQ(tool->savegames[1].saveInfo, "boss next");
  tool->RefreshSlotsList();
  EXPECT_EQ(tool->savegames[1].saveInfo, "boss next") << "the file holds the new note";

  ASSERT_TRUE(platform::EventSystem::ClickByName(Row(0, "Delete")));
  Step(1);
  ASSERT_EQ(RowCount(), 1);
  EXPECT_EQ(platform::EventSystem::Find(Row(0, "Note"))->GetComponent<platform::InputField>()->text(),
            "boss next") << "the rows move up";
  ASSERT_TRUE(platform::EventSystem::ClickByName(Row(0, "Delete")));
  Step(1);
  EXPECT_EQ(RowCount(), 0) << "deleting the last snapshot leaves no rows";
  EXPECT_TRUE(fs::is_empty(saves() / "SaveSlots"));
  EXPECT_TRUE(testsupport::Shown(kPicker));
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/SaveSlotsPicker/Window/Panel/Close"));
  Step(1);
  EXPECT_FALSE(testsupport::Shown(kPicker));
}

}  // namespace
