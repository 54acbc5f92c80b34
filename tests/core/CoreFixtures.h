#pragma once
// Shared pieces of the core framework tests: an in-memory store that counts
// its flushes, a JSON store that counts its saves, and a scene fixture whose
// core asset is read from a temporary resources folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/ICoreSaveStore.h"
#include "core/ISaveController.h"
#include "platform/assets/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "support/SceneFixture.h"

namespace coretest {

// A store held in memory; `flushed` is what the last Save wrote.
class MemoryStore : public qv::ISaveController {
 public:
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> flushed;
  int saves = 0;
  int initializations = 0;
  std::vector<std::string> writes;  // keys, in the order they were set

  void Initialize(qv::AbstractGameController*) override { ++initializations; }
  void Save() override {
    ++saves;
    flushed = values;
  }
  void DeleteAll() override { values.clear(); }
  void DeleteKey(const std::string& key) override { values.erase(key); }
  float GetFloat(const std::string& key, float d) override {
    return values.count(key) ? std::stof(values[key]) : d;
  }
  int GetInt(const std::string& key, int d) override {
    return values.count(key) ? std::stoi(values[key]) : d;
  }
  std::string GetString(const std::string& key, const std::string& d) override {
    auto it = values.find(key);
    return it == values.end() ? d : it->second;
  }
  bool HasKey(const std::string& key) override { return values.count(key) > 0; }
  void SetFloat(const std::string& key, float v) override { SetString(key, std::to_string(v)); }
  void SetInt(const std::string& key, int v) override { SetString(key, std::to_string(v)); }
  void SetString(const std::string& key, const std::string& v) override {
    writes.push_back(key);
    values[key] = v;
  }
};

class CountingJsonStore : public qv::ICoreSaveStore {
 public:
  explicit CountingJsonStore(int* saves) : saves_(saves) {}
  void CreateOrLoadSaveData() override {}
  void SaveGame() override {
    if (enabled_) ++*saves_;
  }
  bool EnableSaveGame() const override { return enabled_; }
  void SetEnableSaveGame(bool enable) override { enabled_ = enable; }

 private:
  int* saves_;
  bool enabled_ = true;
};

// A scene whose core asset "Game" comes from a temporary folder.
class CoreSceneTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("gaterun-core-" + std::to_string(::getpid()) + "-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    WriteCoreAsset(R"({"serviceObjects": [], "autoSaveInterval": 20})");
    platform::Resources::SetRoot(folder_);
    platform::Resources::Clear();
    platform::storage::SetDataFolder(folder_ / "saves");
    platform::Preferences::ResetDevice();
  }
  void TearDown() override {
    platform::Resources::Clear();
    platform::Resources::SetRoot({});
    platform::Preferences::ResetDevice();
    platform::storage::SetDataFolder({});
    std::filesystem::remove_all(folder_);
  }
  void WriteCoreAsset(const std::string& json) { std::ofstream(folder_ / "Game.json") << json; }
  // Loads the asset and gives it a counting JSON store.
  qv::Core& LoadCore() {
    qv::Core::CheckInstance();
    qv::Core& core = qv::Core::Instance();
    core.SetSaveStore(std::make_unique<CountingJsonStore>(&jsonSaves_));
    return core;
  }

  std::filesystem::path folder_;
  int jsonSaves_ = 0;
};

}  // namespace coretest
