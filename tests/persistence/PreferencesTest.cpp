// The SQLite preferences store and the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "PersistenceFixtures.h"
#include "platform/log/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace {

TEST(Preferences, TypedEntriesPersistOnlyAfterSave) {
  persist::TempDir dir;
  const auto file = dir.path() / "p.sqlite";
  {
    platform::Preferences prefs(file);
    prefs.SetInt("i", -3);
    prefs.SetFloat("f", 0.1f);
    prefs.SetString("s", std::string("a\0b", 3));
    prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("unsaved", 1);
  }
  platform::Preferences prefs(file);
  EXPECT_EQ(prefs.GetInt("i"), -3);
  EXPECT_EQ(prefs.GetFloat("f"), 0.1f);
  EXPECT_EQ(prefs.GetString("s"), std::string("a\0b", 3));
  EXPECT_FALSE(prefs.HasKey("unsaved"));
  EXPECT_TRUE(std::isnan(prefs.GetFloat("nan", 0)));
  // A read of the wrong type answers the default, as the engine's store does.
  EXPECT_EQ(prefs.GetInt("s", 9), 9);
  EXPECT_EQ(prefs.GetFloat("i", 9), 9);
  EXPECT_EQ(prefs.GetString("f", "d"), "d");

  prefs.DeleteKey("i");
  prefs.DeleteAll();
  prefs.SetString("after", "x");
  ASSERT_TRUE(prefs.Save());
  platform::Preferences again(file);
  EXPECT_FALSE(again.HasKey("s"));
  EXPECT_EQ(again.GetString("after"), "x");
}

TEST(Preferences, DamagedFileIsMovedAsideNotOverwritten) {
  persist::TempDir dir;
  const auto file = dir.path() / "p.sqlite";
  std::ofstream(file) << "this is not a database, but somebody's data";
  auto previous = platform::log::SetCaptureSink({});
  platform::Preferences prefs(file);
  platform::log::SetCaptureSink(previous);
  prefs.SetInt("i", 1);
  EXPECT_TRUE(prefs.Save());
  int asideCount = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("p.sqlite.unreadable-")) {
      ++asideCount;
      std::ifstream in(entry.path());
      std::string text;
      std::getline(in, text);
      EXPECT_EQ(text, "this is not a database, but somebody's data");
    }
  }
  EXPECT_EQ(asideCount, 1);
}

TEST(DataFolder, FollowsXdgThenHomeThenTheOverride) {
  EXPECT_EQ(platform::storage::DefaultDataFolder("/x/data", "/home/u"), "/x/data/gaterun");
  EXPECT_EQ(platform::storage::DefaultDataFolder("", "/home/u"), "/home/u/.local/share/gaterun");
  EXPECT_EQ(platform::storage::DefaultDataFolder("relative", "/home/u"),
            "/home/u/.local/share/gaterun");
  EXPECT_EQ(platform::storage::DefaultDataFolder(nullptr, "/home/u"),
            "/home/u/.local/share/gaterun");
  platform::storage::SetDataFolder("/tmp/chosen");
  EXPECT_EQ(platform::storage::DataFolder(), "/tmp/chosen");
  platform::storage::SetDataFolder({});
  EXPECT_NE(platform::storage::DataFolder(), "/tmp/chosen");
}

}  // namespace

#include "core/FileSystem.h"

namespace {

TEST(FileSystem, RemovesNestedEmptyFoldersChildrenFirstAndKeepsFilledOnes) {
  persist::TempDir dir;
  std::filesystem::create_directories(dir.path() / "a" / "b" / "c");
  std::filesystem::create_directories(dir.path() / "keep" / "empty");
  std::ofstream(dir.path() / "keep" / "file.txt") << "x";
  std::string report;
  int count = 0;
  EXPECT_EQ(qv::FileSystem::DeleteEmptyChildFolders(dir.path(), report, count), 4);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "keep" / "file.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "keep" / "empty"));
  EXPECT_LT(report.find("/a/b/c\n"), report.find("/a/b\n")) << report;
}

}  // namespace
