// The save-snapshot tool on real stores in a folder of the test's own: which
// entries a snapshot copies and how its file is laid out, the slot numbers,
// the names it picks, restoring, note edits and the listing of the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseGameController.h"
#include "core/CustomSaveHandler.h"
#include "core/DeviceStorage.h"
#include "core/PlayerPrefsController.h"
#include "core/SerializationExtensions.h"
#include "platform/crypto/Base64.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/time/SystemClock.h"
#include "services/debug/SaveSlots.h"
#include "support/SceneFixture.h"

namespace fs = std::filesystem;

namespace {

// Two stores and the tool live in one scene. The preferences store and the save-game store share a
// single preferences object, so a saved game turns up as an entry that a snapshot can copy. The
// clock moves only when a test adds to seconds_, which makes the file names predictable.
class SaveSlotsTest : public testsupport::SceneTest {
 protected:
  SaveSlotsTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and the process id keep runs side by side out of each other's folder. Whatever
    // an earlier run with the same id left behind is removed first.
    dir_ = fs::path(::testing::TempDir()) /
           ("gaterun-saveslots-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    platform::storage::SetDataFolder(dir_);
    // 2026-03-04 05:06:07 UTC plus whatever the test lets pass.
    platform::clock::Inject(std::chrono::system_clock::time_point(std::chrono::seconds(1772600767)),
                            [this] { return seconds_; });
    prefs_ = std::make_unique<platform::Preferences>(dir_ / "prefs.sqlite");
    platform::GameObject* storage = scene().CreateGameObject("Storage");
    preferences_ = storage->AddComponent<qv::PlayerPrefsController>();
    preferences_->SetDevicePreferences(prefs_.get());
    saveGame_ = storage->AddComponent<qv::CustomSaveHandler>();
    qv::SaveStoreSettings settings;
    settings.SaveKey = "SnapshotTest";
    // The key is derived from a fixed name and kept as Base64 text. The restore test hands the
    // same AppKey to a second handler, which could not read the store with another one.
    settings.AppKey = platform::crypto::Base64Encode(qv::DeviceStorage::GenerateKey("SnapshotTest"));
    saveGame_->Configure(settings);
    saveGame_->SetDevicePreferences(prefs_.get());
    saveGame_->Initialize(nullptr);
    tool_ = scene().CreateGameObject("Tool")->AddComponent<qv::SaveSlots>();
    // The order matters: a table entry names its store by position in this list, so preferences
    // are 0 and the save-game store is 1.
    tool_->saveControllers = {platform::Ref<qv::ISaveController>(preferences_),
                              platform::Ref<qv::ISaveController>(saveGame_)};
    // A restart is only counted, so a test can go on looking at the same scene and stores after a
    // restore.
    tool_->restartGame = [this] { ++restarts_; };
  }
  // The injected clock captures this fixture, so it has to be reset before the fixture is gone.
  ~SaveSlotsTest() override {
    platform::clock::Reset();
    platform::storage::SetDataFolder({});
    fs::remove_all(dir_);
  }

  // A store state as play leaves it: a record in the save-game store, which
  // reaches the preferences as its "Secrets" entry.
  void Play(int coins) {
    // SetInt changes only the copy in memory; Save is what carries it to the preferences. Play(40)
    // therefore leaves a record with 40 coins and the version text "1.2.40", and the differing
    // numbers let a test tell which state it reads back.
    saveGame_->SetInt("Coins", coins);
    saveGame_->Save();
    preferences_->SetString("LastAppVersion", "1.2." + std::to_string(coins));
  }
  // The directory iterator gives no fixed order, hence the sort. It throws when the folder does
  // not exist, so a test calls this once a snapshot has been made or checks for the folder first.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "SaveSlots")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Unzipped(const std::string& name) const {
    std::ifstream in(dir_ / "SaveSlots" / name, std::ios::binary);
    const qv::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // ASSERT macros cannot be used in a function that returns a value, so a short file is reported
    // here and the size is tested again before the first two bytes are read.
    EXPECT_GE(bytes.size(), 2u);
    if (bytes.size() >= 2) {
      EXPECT_EQ(bytes[0], 0x1f) << "a gzip member";
      EXPECT_EQ(bytes[1], 0x8b) << "a gzip member";
    }
    const auto xml = qv::ZipUtility::UnzipBytes(bytes);
    // A file that does not unzip gives empty text, which makes a caller's search for an element
    // fail instead of crashing.
    return xml ? std::string(xml->begin(), xml->end()) : std::string();
  }

  fs::path dir_;
  // Read by the injected clock on each call, so adding to it moves the time seen by the tool at
  // once.
  double seconds_ = 0;
  // Owned here and lent to both stores as a plain pointer.
  std::unique_ptr<platform::Preferences> prefs_;
  qv::PlayerPrefsController* preferences_ = nullptr;
  qv::CustomSaveHandler* saveGame_ = nullptr;
  qv::SaveSlots* tool_ = nullptr;
  int restarts_ = 0;
};

TEST_F(SaveSlotsTest, NextOpenSlotIsTheFirstGapOrTheEnd) {
  struct Case {
    std::vector<int> listed;
    int next;
  };
  // {0, 2} has its first gap at 1, and {1, 2} does not start at 0, so 0 itself is the gap. A list
  // without gaps gives its length: three rows give 3.
  const Case cases[] = {{{}, 0}, {{0, 1, 2}, 3}, {{0, 2}, 1}, {{1, 2}, 0}};
  for (const Case& c : cases) {
    // One tool serves the whole table of cases, so the rows of the case before must go.
    tool_->savegames.clear();
    for (int slot : c.listed) {
      qv::SaveSlotInspector listed;
      listed.slotID = slot;
      tool_->savegames.push_back(listed);
    }
    EXPECT_EQ(tool_->NextOpenSlot(), c.next) << ::testing::PrintToString(c.listed);
  }
}

TEST_F(SaveSlotsTest, ASnapshotCopiesTheDefaultEntriesIntoGzippedXmlWithItsNote) {
  Play(40);
  ASSERT_TRUE(tool_->SaveSlot());
  ASSERT_EQ(tool_->saveSlotEntries.entries.size(), 2u) << "the defaults fill an empty table";
  // The device's local time, and no world controller: world 0 without a record.
  const std::string name =
      platform::DateTime::Now().ToString("yyMMddHHmmss") + "_World 0 Floor 0.dat";
  // The clock stands still during the test, so the time taken here matches the one in the file
  // name. With local time equal to UTC the name is "260304050607_World 0 Floor 0.dat".
  ASSERT_EQ(Files(), std::vector<std::string>{name});
  ASSERT_EQ(tool_->SlotCount(), 1);
  EXPECT_EQ(tool_->savegames[0].filename, name);
  EXPECT_EQ(tool_->savegames[0].saveInfo,
            "v" + qv::BaseGameController::CurrentVersion() + "\nH:0 D:0 F:0 C:0\nWorld 0 Floor 0");

  const std::string xml = Unzipped(name);
  // The text of this entry is read back from the store, since the snapshot has to hold exactly
  // what the preferences hold.
  const std::string secrets = preferences_->GetString("Secrets", "");
  ASSERT_FALSE(secrets.empty());
  const std::string items = "<item><key><string>LastAppVersion</string></key><value><string>1.2.40</string></value></item>"
                            "<item><key><string>Secrets</string></key><value><string>" + secrets +
                            "</string></value></item>";
  // The first pass drops line breaks and tabs everywhere, also inside the note: "C:0" and "World
  // 0" end up side by side.
  std::string flat;
  for (char c : xml)
    if (c != '\n' && c != '\r' && c != '\t') flat += c;
  std::string compact;
  // Indentation between elements is not part of the layout being checked.
  for (std::size_t i = 0; i < flat.size(); ++i) {
    // Only spaces at the start or after a closing bracket go. A run of them vanishes whole,
    // because the last kept character stays '>', while the spaces in "World 0 Floor 0" survive.
    if (flat[i] == ' ' && (compact.empty() || compact.back() == '>')) continue;
    compact += flat[i];
  }
  EXPECT_NE(compact.find("<SlotData>" + items + "<info>v"), std::string::npos) << xml;
  EXPECT_NE(compact.find("World 0 Floor 0</info></SlotData>"), std::string::npos) << xml;
}

TEST_F(SaveSlotsTest, AMissingEntryIsCopiedAsEmptyText) {
  // Play is not called here, so LastAppVersion has never been set. The snapshot must still list
  // the key, with empty text as its value.
  ASSERT_TRUE(tool_->SaveSlot());
  const auto read = qv::SerializationExtensions::DeserializeFromFile<qv::SlotData>(
      dir_ / "SaveSlots" / tool_->savegames[0].filename, true, nullptr);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Keys(), (std::vector<std::string>{"LastAppVersion", "Secrets"}));
  EXPECT_EQ(*read->Find("LastAppVersion"), "");
}

TEST_F(SaveSlotsTest, SnapshotsInOneSecondShareOneFileAndOneRow) {
  Play(1);
  ASSERT_TRUE(tool_->SaveSlot());
  Play(2);
  // The clock has not moved, so the second snapshot gets the same file name and lands on the
  // first.
  ASSERT_TRUE(tool_->SaveSlot());
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_EQ(tool_->SlotCount(), 1) << "the slot written again keeps one row";
  ASSERT_TRUE(tool_->saveFileNames);
  EXPECT_EQ(tool_->saveFileNames->size(), 1u);
  // Building the rows anew from the folder must give the same count as the rows kept while saving.
  tool_->RefreshSlotsList();
  EXPECT_EQ(tool_->SlotCount(), 1);
}

TEST_F(SaveSlotsTest, OverwritingASlotReplacesItsRow) {
  ASSERT_TRUE(tool_->SaveSlot());
  // Moves on to another second, so the second snapshot gets a file of its own.
  seconds_ += 2;
  ASSERT_TRUE(tool_->SaveSlot());
  ASSERT_EQ(tool_->SlotCount(), 2);
  // Naming slot 1 repeatedly must neither add rows nor disturb slot 0. The time is unchanged, so
  // the file name also stays the same.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tool_->SaveSlot(1));
  EXPECT_EQ(tool_->SlotCount(), 2);
  EXPECT_EQ(tool_->savegames[0].slotID, 0);
  EXPECT_EQ(tool_->savegames[1].slotID, 1);
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(SaveSlotsTest, AnExistingFileIsKeptWhenOverwritingIsNotAllowed) {
  Play(1);
  ASSERT_TRUE(tool_->SaveSlot());
  const std::string before = Unzipped(tool_->savegames[0].filename);
  // The stores now differ from the snapshot, so an overwrite would show in the unzipped text
  // compared below.
  Play(2);
  EXPECT_FALSE(tool_->SaveSlotData(0, false));
  EXPECT_EQ(Unzipped(tool_->savegames[0].filename), before);
}

TEST_F(SaveSlotsTest, ANewSnapshotAfterAllWereDeletedGetsAFreshName) {
  ASSERT_TRUE(tool_->SaveSlot());
  const std::string first = tool_->savegames[0].filename;
  tool_->DeleteSlot(0);
  tool_->RefreshSlotsList();
  EXPECT_EQ(tool_->SlotCount(), 0);
  // This also needs the folder itself to outlive its last snapshot, as listing a missing folder
  // throws.
  EXPECT_TRUE(Files().empty());
  seconds_ += 3;
  ASSERT_TRUE(tool_->SaveSlot());
  ASSERT_EQ(tool_->SlotCount(), 1);
  EXPECT_NE(tool_->savegames[0].filename, first);
  EXPECT_EQ(Files(), std::vector<std::string>{tool_->savegames[0].filename});
}

TEST_F(SaveSlotsTest, ListingNumbersReadableFilesInNameOrderAndSkipsDamagedOnes) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(tool_->SaveSlot());
    // A second between snapshots gives three names whose sorted order is the order they were made
    // in.
    seconds_ += 1;
  }
  const std::vector<std::string> names = Files();
  ASSERT_EQ(names.size(), 3u);
  // The zeros sort this file ahead of the real snapshots. If it used up a number, the readable
  // ones would start at 1 instead of 0.
  std::ofstream(dir_ / "SaveSlots" / "000000000000_Broken.dat") << "not a snapshot";
  std::ofstream(dir_ / "SaveSlots" / "notes.txt") << "ignored";
  tool_->RefreshSlotsList();
  ASSERT_EQ(tool_->SlotCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tool_->savegames[static_cast<std::size_t>(i)].slotID, i);
    EXPECT_EQ(tool_->savegames[static_cast<std::size_t>(i)].filename, names[static_cast<std::size_t>(i)]);
  }
  EXPECT_TRUE(log_.Contains("[SaveSlots] Cannot read 000000000000_Broken.dat"));
}

TEST_F(SaveSlotsTest, RestoringWritesTheEntriesSavesAndRestartsAndTheOldCopyIsNotWrittenAgain) {
  Play(10);
  ASSERT_TRUE(tool_->SaveSlot());
  const std::string snapshotSecrets = preferences_->GetString("Secrets", "");
  Play(99);
  // Play goes on after the last save: the store's copy in memory is newer still.
  saveGame_->SetInt("Coins", 123);
  ASSERT_NE(preferences_->GetString("Secrets", ""), snapshotSecrets);

  ASSERT_TRUE(tool_->LoadSlot(0));
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(preferences_->GetString("Secrets", ""), snapshotSecrets);
  EXPECT_EQ(preferences_->GetString("LastAppVersion", ""), "1.2.10");
  // With the change flag still set, the Save below would write the 123 coins from memory over the
  // restored entry.
  EXPECT_FALSE(saveGame_->change);
  saveGame_->Save();  // what the old game's teardown would do
  EXPECT_EQ(preferences_->GetString("Secrets", ""), snapshotSecrets);

  // The next start reads the restored store.
  prefs_->Save();
  auto reopened = std::make_unique<platform::Preferences>(dir_ / "prefs.sqlite");
  auto* next = scene().CreateGameObject("Next")->AddComponent<qv::CustomSaveHandler>();
  qv::SaveStoreSettings settings;
  settings.SaveKey = "SnapshotTest";
  settings.AppKey = saveGame_->AppKey;
  next->Configure(settings);
  next->SetDevicePreferences(reopened.get());
  next->Initialize(nullptr);
  // 10 comes from the snapshot; 99 or 123 would mean that a later state had survived the restore.
  EXPECT_EQ(next->GetInt("Coins", 0), 10);
}

TEST_F(SaveSlotsTest, ARestoreThatCannotBeMadeAnswersFalseAndRestartsNothing) {
  ASSERT_TRUE(tool_->SaveSlot());
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int slot;
  };
  // The cases run in order on one snapshot. Deleting the file leaves its row in place, so the last
  // case can still take the name from there and put a damaged file under it.
  const Case cases[] = {
      {"a slot without a file name", [] {}, 5},
      {"a negative slot", [] {}, -1},
      {"a deleted file", [this] { fs::remove(dir_ / "SaveSlots" / tool_->savegames[0].filename); }, 0},
      {"a damaged file",
       [this] { std::ofstream(dir_ / "SaveSlots" / tool_->savegames[0].filename) << "damaged"; }, 0},
  };
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_FALSE(tool_->LoadSlot(c.slot)) << c.what;
  }
  // Writes a good file again, so that the next failure can come only from the missing store.
  ASSERT_TRUE(tool_->SaveSlot(0));
  tool_->saveControllers.resize(1);  // no save-game store at position 1
  EXPECT_FALSE(tool_->LoadSlot(0));
  EXPECT_EQ(restarts_, 0);
}

TEST_F(SaveSlotsTest, AKeyWhoseStoreIsOutsideTheListIsSkippedWithALine) {
  Play(5);
  // The tool fills in the defaults only when the table is empty. Adding one entry to an empty
  // table would leave out the two usual ones, so they are set by hand first.
  tool_->saveSlotEntries = qv::SaveSlotEntries::Defaults();
  tool_->saveSlotEntries.entries.push_back({static_cast<qv::SaveDevices>(7), "Elsewhere"});
  ASSERT_TRUE(tool_->SaveSlot());
  EXPECT_TRUE(log_.Contains("[SaveSlots] No store at position 7 for \"Elsewhere\""));

  // A snapshot edited off the device may name the key after all.
  const fs::path file = dir_ / "SaveSlots" / tool_->savegames[0].filename;
  auto data = qv::SerializationExtensions::DeserializeFromFile<qv::SlotData>(file, true, nullptr);
  ASSERT_TRUE(data);
  // The two keys fail differently: "Elsewhere" is in the table but points to position 7 of a list
  // of two, while the other key has no table entry at all.
  data->Add("Elsewhere", "x");
  data->Add("NotInTheTable", "y");
  qv::SerializationExtensions::SerializeToFile(*data, file, true, nullptr);
  // Saving logged a line for the same key, so the log is emptied to show that loading logs its
  // own.
  log_.Clear();
  Play(6);
  ASSERT_TRUE(tool_->LoadSlot(0));
  EXPECT_TRUE(log_.Contains("[SaveSlots] No store at position 7 for \"Elsewhere\"; skipped"));
  EXPECT_EQ(preferences_->GetString("LastAppVersion", ""), "1.2.5") << "the other entries are restored";
  EXPECT_FALSE(preferences_->HasKey("Elsewhere"));
  EXPECT_FALSE(preferences_->HasKey("NotInTheTable"));
}

TEST_F(SaveSlotsTest, EditingANoteRewritesTheFileOnlyWhenItChanges) {
  ASSERT_TRUE(tool_->SaveSlot());
  const fs::path file = dir_ / "SaveSlots" / tool_->savegames[0].filename;
  const std::string note = tool_->savegames[0].saveInfo;
  const auto written = fs::last_write_time(file);
  // Moving the time back an hour makes a rewrite visible even where file times are coarse. The
  // value is then read back, since the file system may round it.
  fs::last_write_time(file, written - std::chrono::hours(1));
  const auto aged = fs::last_write_time(file);
  tool_->ReplaceNoteInfo(0, note);
  EXPECT_EQ(fs::last_write_time(file), aged) << "the same text writes nothing";

  tool_->ReplaceNoteInfo(0, "before the boss");
  EXPECT_NE(fs::last_write_time(file), aged);
  EXPECT_NE(Unzipped(file.filename().string()).find("<info>before the boss</info>"), std::string::npos);
  EXPECT_EQ(tool_->SlotCount(), 1);
  // The rows are read from the files again, which shows that the new note was stored and not just
  // changed in memory.
  tool_->RefreshSlotsList();
  ASSERT_EQ(tool_->SlotCount(), 1);
  EXPECT_EQ(tool_->savegames[0].saveInfo, "before the boss");
  tool_->ReplaceNoteInfo(4, "no such slot");
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(SaveSlotsTest, LoadStateRestoresFromBytesAndIgnoresBytesThatDoNotRead) {
  Play(3);
  ASSERT_TRUE(tool_->SaveSlot());
  std::ifstream in(dir_ / "SaveSlots" / tool_->savegames[0].filename, std::ios::binary);
  const qv::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Play(4);
  const qv::Bytes junk = {1, 2, 3};
  // Three bytes that are no snapshot must leave the stores at "1.2.4" and cause no restart. The
  // real bytes then go in through LoadFileFromAsset and bring back "1.2.3".
  tool_->LoadState(junk);
  EXPECT_EQ(restarts_, 0);
  EXPECT_EQ(preferences_->GetString("LastAppVersion", ""), "1.2.4");
  tool_->LoadFileFromAsset(bytes);
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(preferences_->GetString("LastAppVersion", ""), "1.2.3");
}

TEST_F(SaveSlotsTest, InitialisingOnlySaysTheToolIsNotForProduction) {
  tool_->Initialize(static_cast<qv::GameController*>(nullptr));
  EXPECT_TRUE(log_.Contains("[SaveSlots] For production you should enable encryption!"));
  EXPECT_EQ(tool_->SlotCount(), 0);
  // The folder is checked first because Files() throws without it; a missing folder and an empty
  // one both pass.
  EXPECT_FALSE(fs::exists(dir_ / "SaveSlots") && !Files().empty());
}

}  // namespace
