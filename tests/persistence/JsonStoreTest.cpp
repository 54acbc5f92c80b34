// The core services' JSON store.
#include <gtest/gtest.h>

#include <memory>

#include "PersistenceFixtures.h"
#include "core/SaveGameManager.h"
#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

namespace {

class Handler : public qv::ISaveGameHandlers {
 public:
  explicit Handler(std::optional<std::string> data, int version = 1)
      : data(std::move(data)), version(version) {}
  int SaveVersion() const override { return version; }
  void OnNewGameData() override { ++newGames; }
  std::optional<std::string> GetSaveGameData() override { return data; }
  void LoadGameData(int v, const std::optional<std::string>& loaded) override {
    if (throwOnLoad) throw std::runtime_error("handler refused");
    loadedVersion = v;
    this->loaded = loaded;
    ++loads;
  }
  std::optional<std::string> data;
  int version;
  int newGames = 0;
  int loads = 0;
  int loadedVersion = -1;
  std::optional<std::string> loaded;
  bool throwOnLoad = false;
};

class JsonStore : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::log::SetCaptureSink(
        [this](platform::LogLevel level, std::string_view line, auto*) {
          if (level != platform::LogLevel::Info) lines_.emplace_back(line);
        });
    prefs_ = std::make_unique<platform::Preferences>(dir_.path() / "prefs.sqlite");
  }
  void TearDown() override { platform::log::SetCaptureSink(previous_); }

  persist::TempDir dir_;
  std::unique_ptr<platform::Preferences> prefs_;
  std::vector<std::string> lines_;
  platform::log::Sink previous_;
};

TEST_F(JsonStore, StoredFormIsExact) {
  qv::SaveGameManager store(prefs_.get());
  Handler offer("abc");
  store.RegisterSaveGameHandlers("Offer", &offer);
  store.CreateOrLoadSaveData();
  store.SaveGame();
  EXPECT_EQ(prefs_->GetString("_SaveKey_"),
            "{\n  \"Offer\": \"{\\\"version\\\":1,\\\"data\\\":\\\"abc\\\"}\"\n}");
}

TEST_F(JsonStore, FirstStartThenReloadWithLateAndDuplicateHandlers) {
  {
    qv::SaveGameManager store(prefs_.get());
    Handler offer("o"), timeline(std::nullopt, 3);
    store.RegisterSaveGameHandlers("Offer", &offer);
    store.RegisterSaveGameHandlers("Timeline", &timeline);
    store.CreateOrLoadSaveData();
    EXPECT_EQ(offer.newGames, 1);
    EXPECT_EQ(timeline.newGames, 1);
    store.SaveGame();
  }
  qv::SaveGameManager store(prefs_.get());
  Handler offer("o2"), second("ignored");
  store.RegisterSaveGameHandlers("Offer", &offer);
  store.CreateOrLoadSaveData();
  EXPECT_EQ(offer.loaded, "o");
  Handler timeline(std::nullopt), duplicate(std::nullopt);
  store.RegisterSaveGameHandlers("Timeline", &timeline);
  EXPECT_EQ(timeline.loadedVersion, 3);
  EXPECT_FALSE(timeline.loaded.has_value()) << "a null data member reaches the handler as null";
  store.RegisterSaveGameHandlers("Offer", &duplicate);
  EXPECT_EQ(duplicate.loaded, "o") << "a second handler still receives the entry";
  store.SaveGame();
  EXPECT_NE(prefs_->GetString("_SaveKey_").find("o2"), std::string::npos)
      << "the first registration is saved";
}

TEST_F(JsonStore, FailedLoadRefusesEverySave) {
  const char* damaged = "{ \"Offer\": \"{\\\"version\\\":1,";
  prefs_->SetString("_SaveKey_", damaged);
  qv::SaveGameManager store(prefs_.get());
  Handler offer("new");
  bool failed = false;
  store.OnGameLoadFailed = [&] { failed = true; };
  store.RegisterSaveGameHandlers("Offer", &offer);
  store.CreateOrLoadSaveData();
  EXPECT_TRUE(failed);
  store.SaveGame();
  EXPECT_EQ(prefs_->GetString("_SaveKey_"), damaged);
  bool readerLogged = false, refusalLogged = false;
  for (const std::string& line : lines_) {
    readerLogged =
        readerLogged || line.find("[SaveGame] : JSON reader exception:\n") != std::string::npos;
    refusalLogged = refusalLogged || line.find("Not saving game, previous load attempt failed.") !=
                                         std::string::npos;
  }
  EXPECT_TRUE(readerLogged);
  EXPECT_TRUE(refusalLogged);
}

TEST_F(JsonStore, AThrowingHandlerFailsTheLoadButOthersStillLoad) {
  prefs_->SetString("_SaveKey_",
                    "{\"A\": \"{\\\"version\\\":1,\\\"data\\\":\\\"a\\\"}\", "
                    "\"B\": \"{\\\"version\\\":2,\\\"data\\\":\\\"b\\\"}\", \"Old\": \"x\"}");
  qv::SaveGameManager store(prefs_.get());
  Handler a("a"), b("b");
  a.throwOnLoad = true;
  store.RegisterSaveGameHandlers("A", &a);
  store.RegisterSaveGameHandlers("B", &b);
  store.CreateOrLoadSaveData();
  EXPECT_FALSE(store.successfulLoad);
  EXPECT_EQ(b.loaded, "b");
  EXPECT_EQ(b.loadedVersion, 2);
}

TEST_F(JsonStore, DisabledSavingWritesNothingAndEntriesWithoutHandlersAreDropped) {
  prefs_->SetString("_SaveKey_", "{\"Old\": \"{\\\"version\\\":1,\\\"data\\\":\\\"x\\\"}\"}");
  qv::SaveGameManager store(prefs_.get());
  Handler offer("o");
  store.RegisterSaveGameHandlers("Offer", &offer);
  store.CreateOrLoadSaveData();
  store.EnableSaveGame = false;
  lines_.clear();
  store.SaveGame();
  EXPECT_NE(prefs_->GetString("_SaveKey_").find("Old"), std::string::npos);
  EXPECT_TRUE(lines_.empty());
  store.EnableSaveGame = true;
  store.SaveGame();
  EXPECT_EQ(prefs_->GetString("_SaveKey_").find("Old"), std::string::npos);
}

}  // namespace
