// Level files: what the writer writes reads back equal; anything else is refused.
#include <gtest/gtest.h>

#include <fstream>

#include "PersistenceFixtures.h"
#include "run/FileHelper.h"
#include "platform/serial/Nrbf.h"

namespace {

using platform::serial::NrbfError;
using qv::LevelEntityType;

qv::LevelData SampleLevel() {
  qv::LevelData level;
  level.levelType = qv::LevelType::Boss;
  level.playerSpawnPoint = {0.25f, 0, -3.5f};
  level.levelEntityData.push_back(std::make_shared<qv::LevelEntityData>(
      LevelEntityType::G_Wall1, platform::Vector3{1, 0, 2}, platform::Quaternion{}));
  auto spawner = std::make_shared<qv::LevelEntitySpawnerData>(
      LevelEntityType::U_EntitySpawner, platform::Vector3{-4, 0, 8},
      platform::Quaternion{0, 0.7071068f, 0, 0.7071068f});
  spawner->spawnData = {{LevelEntityType::E_Bat, 2.5f}, {LevelEntityType::E_Basic, 1}};
  level.levelEntityData.push_back(spawner);
  level.levelEntityData.push_back(std::make_shared<qv::LevelEntityData>(
      LevelEntityType::E_Boss_Titan, platform::Vector3{0, 0, 10},
      platform::Quaternion{0, 1, 0, 0}));
  return level;
}

void ExpectSameLevel(const qv::LevelData& a, const qv::LevelData& b) {
  EXPECT_EQ(a.levelType, b.levelType);
  EXPECT_EQ(a.playerSpawnPoint, b.playerSpawnPoint);
  ASSERT_EQ(a.levelEntityData.size(), b.levelEntityData.size());
  for (std::size_t i = 0; i < a.levelEntityData.size(); ++i) {
    SCOPED_TRACE(i);
    const qv::LevelEntityData& x = *a.levelEntityData[i];
    const qv::LevelEntityData& y = *b.levelEntityData[i];
    EXPECT_EQ(x.entityType, y.entityType);
    EXPECT_EQ(x.position, y.position);
    EXPECT_EQ(x.rotation.x, y.rotation.x);
    EXPECT_EQ(x.rotation.w, y.rotation.w);
    const auto* xs = dynamic_cast<const qv::LevelEntitySpawnerData*>(&x);
    const auto* ys = dynamic_cast<const qv::LevelEntitySpawnerData*>(&y);
    ASSERT_EQ(xs == nullptr, ys == nullptr);
    if (xs) { EXPECT_EQ(xs->spawnData, ys->spawnData); }
  }
}

TEST(LevelFile, WrittenLevelReadsBackEqual) {
  const qv::LevelData level = SampleLevel();
  const auto bytes = qv::FileHelper::WriteLevelData(level);
  const auto back = qv::FileHelper::ReadFromBinaryByteArray<qv::LevelData>(bytes);
  ASSERT_TRUE(back);
  ExpectSameLevel(level, *back);

  const auto empty = qv::FileHelper::ReadLevelData(qv::FileHelper::WriteLevelData(qv::LevelData{}));
  EXPECT_TRUE(empty->levelEntityData.empty());
}

TEST(LevelFile, EveryTruncationIsRefusedCleanly) {
  const auto bytes = qv::FileHelper::WriteLevelData(SampleLevel());
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<std::uint8_t> truncated(bytes.begin(),
                                              bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(qv::FileHelper::ReadLevelData(truncated), NrbfError);
  }
}

TEST(LevelFile, FlippedBytesReadOrAreRefusedButNeverCrash) {
  const auto bytes = qv::FileHelper::WriteLevelData(SampleLevel());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (const std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
      auto damaged = bytes;
      damaged[i] ^= flip;
      try {
        qv::FileHelper::ReadLevelData(damaged);
      } catch (const NrbfError&) {}
    }
  }
}

TEST(LevelFile, ForeignAndDamagedStreamsAreRefused) {
  using platform::serial::NrbfMemberType;
  const auto foreignRoot = [] {
    platform::serial::NrbfWriter w;
    const auto lib = w.Library("Other, Version=1.0.0.0");
    w.NewId();
    w.BeginClass(1, "SaveSlot", lib, {"value__"}, {{NrbfMemberType::Int32, {}, 0}});
    w.Int32(3);
    return w.Finish();
  }();
  const auto vectorWithoutZ = [] {
    platform::serial::NrbfWriter w;
    const auto lib = w.Library("Assembly-CSharp");
    w.NewId();
    const NrbfMemberType single{NrbfMemberType::Single, {}, 0};
    w.BeginClass(1, "LevelData", lib, {"levelEntityData", "playerSpawnPoint", "levelType"},
                 {{NrbfMemberType::SystemClass, "List", 0},
                  {NrbfMemberType::Class, "UnityEngine.Vector3", lib},
                  {NrbfMemberType::Class, "LevelType", lib}});
    w.Null();
    w.BeginClass(w.NewId(), "UnityEngine.Vector3", lib, {"x", "y"}, {single, single});
    w.Single(1);
    w.Single(2);
    w.BeginClass(w.NewId(), "LevelType", lib, {"value__"}, {{NrbfMemberType::Int32, {}, 0}});
    w.Int32(0);
    return w.Finish();
  }();
  auto hugeArray = qv::FileHelper::WriteLevelData(SampleLevel());
  // The first array record's length: make it claim two billion elements.
  for (std::size_t i = 0; i + 10 < hugeArray.size(); ++i) {
    if (hugeArray[i] == 7 && hugeArray[i + 5] == 0 && hugeArray[i + 6] == 1 &&
        hugeArray[i + 7] == 0) {
      hugeArray[i + 13] = 0x7F;
      break;
    }
  }
  auto trailing = qv::FileHelper::WriteLevelData(SampleLevel());
  trailing.push_back(0);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"text file", {'h', 'e', 'l', 'l', 'o'}},
      {"foreign root class", foreignRoot},
      {"vector without z", vectorWithoutZ},
      {"array length past the input", hugeArray},
      {"bytes after the end", trailing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(qv::FileHelper::ReadLevelData(c.bytes), NrbfError);
  }
}

// A one-entity level written record by record, with the given type and library
// names, as another tool would write it.
struct ForeignNames {
  std::string library, vector, quaternion, level, entity, type;
  std::vector<std::string> vectorMembers = {"x", "y", "z"};
};
std::vector<std::uint8_t> HandWritten(const ForeignNames& n) {
  using platform::serial::NrbfMemberType;
  const NrbfMemberType single{NrbfMemberType::Single, {}, 0};
  const NrbfMemberType int32{NrbfMemberType::Int32, {}, 0};
  platform::serial::NrbfWriter w;
  const auto lib = w.Library(n.library);
  w.NewId();
  const auto listId = w.NewId();
  const std::string list = "System.Collections.Generic.List`1[[" + n.entity + ", " + n.library + "]]";
  w.BeginClass(1, n.level, lib, {"levelEntityData", "playerSpawnPoint", "levelType"},
               {{NrbfMemberType::SystemClass, list, 0},
                {NrbfMemberType::Class, n.vector, lib},
                {NrbfMemberType::Class, n.type + "Level", lib}});
  w.Reference(listId);
  auto vector = [&](float x, float y, float z) {
    w.BeginClass(w.NewId(), n.vector, lib, n.vectorMembers, {single, single, single});
    for (const std::string& m : n.vectorMembers) w.Single(m == "x" ? x : m == "y" ? y : z);
  };
  auto enumeration = [&](const std::string& type, int v) {
    w.BeginClass(w.NewId(), type, lib, {"value__"}, {int32});
    w.Int32(v);
  };
  vector(0.5f, 0, -2);
  enumeration(n.type + "Level", static_cast<int>(qv::LevelType::Boss));
  const auto arrayId = w.NewId();
  w.BeginClass(listId, list, 0, {"_items", "_size", "_version"},
               {{NrbfMemberType::Class, n.entity + "[]", lib}, int32, int32}, true);
  w.Reference(arrayId);
  w.Int32(1);
  w.Int32(7);
  w.BeginClassArray(arrayId, n.entity, lib, 1);
  const auto entityId = w.NewId();
  w.Reference(entityId);
  w.BeginClass(entityId, n.entity, lib, {"entityType", "position", "rotation"},
               {{NrbfMemberType::Class, n.type + "Entity", lib},
                {NrbfMemberType::Class, n.vector, lib},
                {NrbfMemberType::Class, n.quaternion, lib}});
  enumeration(n.type + "Entity", static_cast<int>(LevelEntityType::G_Wall2));
  vector(3, 0, 4);
  w.BeginClass(w.NewId(), n.quaternion, lib, {"w", "x", "y", "z"}, {single, single, single, single});
  w.Single(1);
  w.Single(0);
  w.Single(0);
  w.Single(0);
  return w.Finish();
}

TEST(LevelFile, OtherToolsNamesReadWhenMembersAndOrderAreRight) {
  const ForeignNames unity{"Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                           "UnityEngine.Vector3", "UnityEngine.Quaternion", "LevelData",
                           "LevelEntityData", "Quorvane.Levels."};
  const ForeignNames other{"LevelTool", "Vec3", "Rot", "Floor", "Thing", "T"};
  for (const ForeignNames& names : {unity, other}) {
    SCOPED_TRACE(names.library);
    const auto level = qv::FileHelper::ReadLevelData(HandWritten(names));
    EXPECT_EQ(level->levelType, qv::LevelType::Boss);
    EXPECT_EQ(level->playerSpawnPoint, (platform::Vector3{0.5f, 0, -2}));
    ASSERT_EQ(level->levelEntityData.size(), 1u);
    EXPECT_EQ(level->levelEntityData[0]->entityType, LevelEntityType::G_Wall2);
    EXPECT_EQ(level->levelEntityData[0]->position, (platform::Vector3{3, 0, 4}));
  }
  ForeignNames reordered = other;
  reordered.vectorMembers = {"z", "y", "x"};  // the right members in the wrong order
  EXPECT_THROW(qv::FileHelper::ReadLevelData(HandWritten(reordered)), NrbfError);
}

TEST(LevelFile, OurWriterNamesOurOwnTypes) {
  const auto bytes = qv::FileHelper::WriteLevelData(SampleLevel());
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("qv.LevelData"), std::string::npos);
  EXPECT_NE(text.find("platform.Vector3"), std::string::npos);
  EXPECT_NE(text.find("Gaterun, Version="), std::string::npos);
  EXPECT_EQ(text.find("UnityEngine"), std::string::npos);
  EXPECT_EQ(text.find("Assembly-CSharp"), std::string::npos);
}

TEST(LevelFile, FilesAppendOrTruncate) {
  persist::TempDir dir;
  const auto file = dir.path() / "level.bytes";
  const qv::LevelData level = SampleLevel();
  qv::FileHelper::WriteToBinaryFile(file, level, false);
  const auto once = std::filesystem::file_size(file);
  ExpectSameLevel(level, *qv::FileHelper::ReadFromBinaryFile<qv::LevelData>(file));
  qv::FileHelper::WriteToBinaryFile(file, level, true);
  EXPECT_EQ(std::filesystem::file_size(file), 2 * once);  // old bytes stay in front
  qv::FileHelper::WriteToBinaryFile(file, level, false);
  EXPECT_EQ(std::filesystem::file_size(file), once);
  EXPECT_THROW(qv::FileHelper::ReadFromBinaryFile<qv::LevelData>(dir.path() / "missing"),
               std::runtime_error);
}

}  // namespace
