// Persisted components: load, dirty tracking and the save pass.
#include <gtest/gtest.h>

#include <memory>

#include "PersistenceFixtures.h"
#include "core/CustomSaveHandler.h"
#include "core/PersistedGameBehaviour.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Bytes.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace {

class ItemKeeper : public qv::PersistedGameBehaviour<persist::ItemRecord> {
 public:
  explicit ItemKeeper(qv::ISaveController* store) : store_(store) {}
  std::string PersistedFieldName() const override { return "ItemKeeperState"; }
  void TestSaveLoad() override {}
  qv::ISaveController* SaveGame() const override { return store_; }

  void Rename(const std::string& name) {
    State().name = name;
    SetDirty();
  }
  void Reassign() { State(persist::ItemRecord(State())); }
  const persist::ItemRecord& Record() { return State(); }
  bool Dirty() const { return IsDirty(); }
  void Init() { Initialize(static_cast<qv::GameController*>(nullptr)); }

 private:
  qv::ISaveController* store_;
};

class PersistedComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::log::SetCaptureSink(
        [this](platform::LogLevel level, std::string_view line, auto*) {
          if (level == platform::LogLevel::Error) errors_.emplace_back(line);
        });
    prefs_ = std::make_unique<platform::Preferences>(dir_.path() / "prefs.sqlite");
    store_.SetDevicePreferences(prefs_.get());
    store_.data.emplace();
  }
  void TearDown() override { platform::log::SetCaptureSink(previous_); }

  persist::TempDir dir_;
  std::unique_ptr<platform::Preferences> prefs_;
  qv::CustomSaveHandler store_;
  std::vector<std::string> errors_;
  platform::log::Sink previous_;
};

TEST_F(PersistedComponent, FirstStartWritesAFreshRecordUnchanged) {
  ItemKeeper keeper(&store_);
  keeper.Init();
  EXPECT_TRUE(keeper.Dirty());
  EXPECT_FALSE(store_.HasKey("ItemKeeperState"));
  keeper.SaveData();
  EXPECT_FALSE(keeper.Dirty());
  EXPECT_EQ(store_.GetObject<persist::ItemRecord>("ItemKeeperState"), persist::ItemRecord{});
}

TEST_F(PersistedComponent, CleanRecordIsSkippedAndChangesAreWritten) {
  ASSERT_TRUE(store_.SetObject("ItemKeeperState", persist::ItemRecord{"Bow", 2}));
  // Same record, other text: a skipped record must keep the stored text byte for byte.
  const std::string stored = store_.GetString("ItemKeeperState", "");
  ItemKeeper keeper(&store_);
  EXPECT_TRUE(keeper.LoadData());
  EXPECT_FALSE(keeper.Dirty());
  EXPECT_EQ(keeper.Record().name, "Bow");
  store_.SetString("ItemKeeperState", stored + "");
  keeper.SaveData();
  EXPECT_EQ(store_.GetString("ItemKeeperState", ""), stored);

  keeper.Reassign();  // the same record assigned again still counts as a change
  EXPECT_TRUE(keeper.Dirty());
  keeper.Rename("Crossbow");
  keeper.SaveData();
  EXPECT_EQ(store_.GetObject<persist::ItemRecord>("ItemKeeperState")->name, "Crossbow");
}

TEST_F(PersistedComponent, ReloadingForgetsUnsavedChanges) {
  ASSERT_TRUE(store_.SetObject("ItemKeeperState", persist::ItemRecord{"Bow", 2}));
  ItemKeeper keeper(&store_);
  keeper.Init();
  keeper.Rename("Lost");
  keeper.Init();
  EXPECT_FALSE(keeper.Dirty());
  EXPECT_EQ(keeper.Record().name, "Bow");
}

std::string Base64(const std::string& xml) {
  return platform::crypto::Base64Encode(platform::crypto::ToBytes(xml));
}

// Text that does not parse at all gives a fresh record; the text is kept.
TEST_F(PersistedComponent, UnreadableRecordIsKeptUnderABackupKey) {
  store_.SetString("ItemKeeperState", Base64("<ItemRecord><level>3</ItemRecord>"));
  const std::string damaged = store_.GetString("ItemKeeperState", "");
  ItemKeeper keeper(&store_);
  EXPECT_FALSE(keeper.LoadData());
  EXPECT_TRUE(keeper.Dirty());
  EXPECT_EQ(keeper.Record(), persist::ItemRecord{});
  EXPECT_EQ(store_.GetString("ItemKeeperState.unreadable", ""), damaged);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("ItemKeeperState.unreadable"), std::string::npos);
  keeper.SaveData();
  EXPECT_EQ(store_.GetObject<persist::ItemRecord>("ItemKeeperState"), persist::ItemRecord{});
  EXPECT_EQ(store_.GetString("ItemKeeperState.unreadable", ""), damaged);
}

// A field that does not read is set aside on its own: the record loads with
// that field at its default and every other field as stored, the field's
// text is kept in the store, and the next save writes the record over.
TEST_F(PersistedComponent, BadFieldIsSetAsideAndTheRestOfTheRecordLoads) {
  store_.SetString("ItemKeeperState", Base64("<ItemRecord><level>x</level><name>Bow</name></ItemRecord>"));
  ItemKeeper keeper(&store_);
  EXPECT_TRUE(keeper.LoadData());
  EXPECT_EQ(keeper.Record(), (persist::ItemRecord{"Bow", 1}));
  EXPECT_TRUE(keeper.Dirty()) << "the mended record is written at the next save";
  const std::string kept = store_.GetString("ItemKeeperState.setaside", "");
  EXPECT_NE(kept.find("<level>x</level>"), std::string::npos) << kept;
  EXPECT_NE(kept.find("entry=\"level\""), std::string::npos) << kept;
  ASSERT_EQ(errors_.size(), 1u);
  for (const char* part : {"\"ItemKeeperState\"", "entry \"level\"", "ItemKeeperState.setaside"})
    EXPECT_NE(errors_[0].find(part), std::string::npos) << part << " in " << errors_[0];

  keeper.SaveData();
  errors_.clear();
  ItemKeeper again(&store_);
  EXPECT_TRUE(again.LoadData());
  EXPECT_EQ(again.Record(), (persist::ItemRecord{"Bow", 1}));
  EXPECT_FALSE(again.Dirty());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(store_.GetString("ItemKeeperState.setaside", ""), kept) << "the set-aside text stays";
}

TEST_F(PersistedComponent, UninitialisedComponentReportsNotRunning) {
  ItemKeeper keeper(&store_);
  EXPECT_TRUE(keeper.IsNotRunning());
  EXPECT_FALSE(keeper.IsRunning());
}

}  // namespace
