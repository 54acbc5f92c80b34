// The SQLite preferences store and the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// One damaged page pointer deep in the file: what reads is kept, the damaged
// file and its journal are moved aside, and one error line names both files.
TEST(Preferences, DamagedPageKeepsWhatReadsAndMovesTheFileAside) {
  persist::TempDir dir;
  const auto file = dir.path() / "p.sqlite";
  constexpr int kRecords = 3000;
  {
    platform::Preferences prefs(file);
    for (int i = 0; i < kRecords; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "k%04d", i);
      prefs.SetString(key, std::string(40, static_cast<char>('a' + i % 26)));
    }
    ASSERT_TRUE(prefs.Save());
  }
  // The table is the first one made, so its root is page 2; with this many
  // rows it is an interior page whose right-most child pointer sits at byte 8.
  std::fstream raw(file, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char header[100];
  raw.read(reinterpret_cast<char*>(header), sizeof header);
  const std::size_t pageSize = (header[16] << 8) | header[17];
  raw.seekg(static_cast<std::streamoff>(pageSize));
  ASSERT_EQ(raw.get(), 0x05) << "page 2 is not an interior table page";
  raw.seekp(static_cast<std::streamoff>(pageSize + 8));
  raw.write("\x00\xff\xff\xff", 4);
  raw.close();
  std::ofstream(dir.path() / "p.sqlite-journal", std::ios::binary) << std::string(512, '\0');

  std::vector<std::string> errors;
  auto previous = platform::log::SetCaptureSink(
      [&](platform::LogLevel level, std::string_view line, auto*) {
        if (level == platform::LogLevel::Error) errors.emplace_back(line);
      });
  std::size_t kept = 0;
  {
    platform::Preferences prefs(file);
    EXPECT_EQ(prefs.GetString("k0000"), std::string(40, 'a'));
    for (int i = 0; i < kRecords; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "k%04d", i);
      kept += prefs.HasKey(key) ? 1 : 0;
    }
  }
  platform::log::SetCaptureSink(previous);
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, static_cast<std::size_t>(kRecords));

  std::filesystem::path aside;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("p.sqlite.unreadable-") && !name.ends_with("-journal"))
      aside = entry.path();
  }
  ASSERT_FALSE(aside.empty()) << "the damaged file was not moved aside";
  EXPECT_TRUE(std::filesystem::exists(aside.string() + "-journal")) << "its journal stayed behind";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << errors[0];

  // The fresh store already holds what was carried over, and opens cleanly.
  previous = platform::log::SetCaptureSink(
      [&](platform::LogLevel level, std::string_view line, auto*) {
        if (level == platform::LogLevel::Error) errors.emplace_back(line);
      });
  platform::Preferences again(file);
  platform::log::SetCaptureSink(previous);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(again.GetString("k0000"), std::string(40, 'a'));
}

TEST(Preferences, FlushDeviceWritesWhatIsPending) {
  persist::TempDir dir;
  platform::storage::SetDataFolder(dir.path());
  platform::Preferences::ResetDevice();
  platform::Preferences::Device().SetString("quit", "saved");
  EXPECT_TRUE(platform::Preferences::FlushDevice());
  platform::Preferences::ResetDevice();
  EXPECT_EQ(platform::Preferences(dir.path() / "preferences.sqlite").GetString("quit"), "saved");
  platform::storage::SetDataFolder({});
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
