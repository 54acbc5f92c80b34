// The level data model: quarter-unit snapping, bounds, tag look-ups, and the
// level sources that tools/levelc compiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run/FileHelper.h"
#include "platform/serial/Nrbf.h"
#include "run/LevelCompiler.h"
#include "run/LevelDataCache.h"
#include "run/LevelEntity.h"
#include "run/LevelFiles.h"
#include "run/LevelMetadataExtension.h"
#include "run/LevelSource.h"
#include "support/SceneFixture.h"

namespace {

using qv::LevelEntityType;
using qv::LevelTags;

TEST(LevelEntityRounding, QuarterUnitsWithTiesToEven) {
  struct Case {
    float input, expected;
  };
  const Case cases[] = {{0.125f, 0},      {0.375f, 0.5f},  {-0.125f, 0},  {-0.625f, -0.5f},
                        {0.3f, 0.25f},    {1.125f, 1.0f},  {1.375f, 1.5f}, {-0.375f, -0.5f},
                        {0.625f, 0.5f},   {2.0f, 2.0f},    {-7.9f, -8.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_FLOAT_EQ(qv::LevelEntity::RoundFloatToNearestMultitude(c.input, 4), c.expected);
  }
}

class LevelEntityScene : public testsupport::SceneTest {};

TEST_F(LevelEntityScene, ApplySnapsThePositionAndCopiesTheRotation) {
  auto* go = scene().CreateGameObject("Wall");
  auto* entity = go->AddComponent<qv::LevelEntity>();
  entity->type = LevelEntityType::G_Wall1;
  const auto turn = platform::Quaternion::Euler(0, 90, 0);
  entity->ApplyLevelEntityData(
      qv::LevelEntityData(LevelEntityType::E_Bat, {1.125f, 0.3f, -0.375f}, turn));
  // In quarters x is 4.5 and goes to the even 4, y is 1.2 and goes to 1, z is -1.5 and goes to the
  // even -2.
  EXPECT_EQ(go->transform().position(), (platform::Vector3{1.0f, 0.25f, -0.5f}));
  // Compared by angle, since a quaternion and its negative stand for the same rotation.
  EXPECT_NEAR(platform::Quaternion::Angle(go->transform().rotation(), turn), 0, 0.01f);
  EXPECT_EQ(entity->type, LevelEntityType::G_Wall1);  // the kind is the template's

  auto record = entity->GenerateLevelEntityData();
  EXPECT_EQ(record->entityType, LevelEntityType::G_Wall1);
  EXPECT_EQ(record->position, (platform::Vector3{1.0f, 0.25f, -0.5f}));
}

TEST_F(LevelEntityScene, SpawnerTakesTheSpawnListAndRefusesAPlainRecord) {
  auto* spawner = scene().CreateGameObject("Spawner")->AddComponent<qv::LevelEntitySpawner>();
  spawner->type = LevelEntityType::U_EntitySpawner;
  qv::LevelEntitySpawnerData data(LevelEntityType::U_EntitySpawner, {2, 0, 2}, {});
  data.spawnData = {{LevelEntityType::E_Bat, 2}};
  spawner->ApplyLevelEntityData(data);
  ASSERT_EQ(spawner->spawnData.size(), 1u);
  auto back = spawner->GenerateLevelEntityData();
  // The record comes back as a pointer to the base type; the cast shows that it is really a
  // spawner record and can carry a list.
  auto* asSpawner = dynamic_cast<qv::LevelEntitySpawnerData*>(back.get());
  ASSERT_NE(asSpawner, nullptr);
  EXPECT_EQ(asSpawner->entityType, LevelEntityType::U_EntitySpawner);
  EXPECT_EQ(asSpawner->spawnData, spawner->spawnData);

  // A plain record has no list to take. The spawner keeps the one it had and logs the refusal
  // instead of being emptied.
  spawner->ApplyLevelEntityData(qv::LevelEntityData(LevelEntityType::E_Basic, {4, 0, 4}, {}));
  EXPECT_EQ(spawner->spawnData.size(), 1u);
  EXPECT_TRUE(log_.Contains("without spawn data"));
}

TEST(LevelDataModel, BoundsReachTheOriginAndLeaveOutTheSpawnPoint) {
  qv::LevelData level;
  level.playerSpawnPoint = {-50, 0, -50};
  // With no entities the bounds have no size, although the spawn point lies at -50: it is not
  // counted.
  EXPECT_EQ(level.CalculateLevelBounds().size(), platform::Vector3::zero());
  level.levelEntityData.push_back(
      std::make_shared<qv::LevelEntityData>(LevelEntityType::G_Wall1, platform::Vector3{4, 0, 6},
                                            platform::Quaternion{}));
  level.levelEntityData.push_back(
      std::make_shared<qv::LevelEntityData>(LevelEntityType::G_Wall1, platform::Vector3{2, 1, 10},
                                            platform::Quaternion{}));
  // The two walls alone would span (2, 0, 6) to (4, 1, 10). Taking in the origin pulls the minimum
  // to zero, and the maximum is found per axis: x from the first wall, y and z from the second.
  const auto bounds = level.CalculateLevelBounds();
  EXPECT_EQ(bounds.min(), (platform::Vector3{0, 0, 0}));
  EXPECT_EQ(bounds.max(), (platform::Vector3{4, 1, 10}));
}

TEST(LevelDataModel, ReplacingAMissingKindChangesNothing) {
  qv::LevelData level;
  level.levelEntityData.push_back(std::make_shared<qv::LevelEntityData>(
      LevelEntityType::G_Wall1, platform::Vector3{}, platform::Quaternion{}));
  level.ReplaceEntityType(LevelEntityType::E_Bat, LevelEntityType::E_Basic);
  EXPECT_EQ(level.levelEntityData[0]->entityType, LevelEntityType::G_Wall1);
}

TEST(LevelDataModel, LocalPathOfTheContentTools) {
  // Backslashes have to count as slashes, or the path would not match the root. The result starts
  // at the root's last folder.
  EXPECT_EQ(qv::LevelData::GetLocalPath("C:\\game\\Assets\\Levels\\a.txt", "C:/game/Assets"),
            "Assets/Levels/a.txt");
  EXPECT_EQ(qv::LevelData::GetLocalPath("other\\a.txt", "C:/game/Assets"), "other/a.txt");
}

std::shared_ptr<qv::LevelMetadata> Level(const std::string& name,
                                         std::optional<std::vector<LevelTags>> tags) {
  auto level = std::make_shared<qv::LevelMetadata>();
  level->name = name;
  level->levelTags = std::move(tags);
  return level;
}

TEST(LevelMetadataLookups, TaggedLevelsInListOrder) {
  // An entry without tags and a null entry stand in front of the matches, so the look-ups have to
  // get past both.
  const qv::LevelList list = {Level("untagged", std::nullopt), nullptr,
                              Level("melee", std::vector{LevelTags::Melee}),
                              Level("both", std::vector{LevelTags::Ranged, LevelTags::Melee}),
                              Level("hard", std::vector{LevelTags::Hard})};
  using X = qv::LevelMetadataExtension;
  EXPECT_EQ(X::GetTaggedlevel(list, LevelTags::Melee)->name, "melee");
  // One shared tag is enough, and the list's order decides, not the order of the tags asked for:
  // "both" stands before "hard" although Hard is named first.
  EXPECT_EQ(X::GetTaggedlevel(list, {LevelTags::Hard, LevelTags::Ranged})->name, "both");
  EXPECT_EQ(X::GetTaggedlevel(list, LevelTags::FTUE), nullptr);
  // An empty set of tags matches nothing rather than everything.
  EXPECT_EQ(X::GetTaggedlevel(list, std::vector<LevelTags>{}), nullptr);
  EXPECT_EQ(X::GetTaggedlevel({}, LevelTags::Melee), nullptr);
  const auto melee = X::GetAllLevelsWithTag(list, LevelTags::Melee);
  ASSERT_EQ(melee.size(), 2u);
  EXPECT_EQ(melee[1]->name, "both");
  EXPECT_EQ(X::GetNamesForLevels(list),
            (std::vector<std::string>{"untagged", "melee", "both", "hard"}));
}

// ---- level sources ----------------------------------------------------------

const char* kSource = R"(# a small test floor
type: Treasure
tags: Ranged, Hard
cell: 2
legend:
  # G_Wall1
  | G_Wall1 rot 90
  ^ T_Spike y 0.5
  s U_EntitySpawner spawn E_Bat:2 E_Basic
  G G_GatewayTreasure
  P spawn
grid:
  ##G##
  |.s.|
  # ^P#
)";

TEST(LevelSources, ASourceCompilesAndReadsBackEqual) {
  const qv::CompiledLevel level = qv::LevelSource::Compile(kSource, "test.level");
  ASSERT_TRUE(level.ok) << (level.errors.empty() ? "" : level.errors[0]);
  EXPECT_EQ(level.data.levelType, qv::LevelType::Treasure);
  EXPECT_EQ(level.description.levelType, qv::LevelType::Treasure);
  EXPECT_EQ(*level.description.levelTags, (std::vector{LevelTags::Ranged, LevelTags::Hard}));
  // Columns -4..4 on x, the bottom row on z = 0.
  EXPECT_EQ(level.data.playerSpawnPoint, (platform::Vector3{2, 0, 0}));
  // Row by row from the top: ##G## gives 5 records, |.s.| gives 3 and the last row 3, since the
  // blank and the P give none. That puts the gate at index 2, the spawner at 6 and the spike at 9,
  // which the checks below rely on.
  ASSERT_EQ(level.data.levelEntityData.size(), 11u);

  // Written to bytes and read again, so the checks below hold for what a level file carries and
  // not just for the compiler's result.
  const auto back = qv::FileHelper::ReadLevelData(qv::FileHelper::WriteLevelData(level.data));
  ASSERT_EQ(back->levelEntityData.size(), level.data.levelEntityData.size());
  EXPECT_EQ(back->playerSpawnPoint, level.data.playerSpawnPoint);
  EXPECT_EQ(back->levelType, level.data.levelType);
  for (std::size_t i = 0; i < back->levelEntityData.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& a = *level.data.levelEntityData[i];
    const auto& b = *back->levelEntityData[i];
    EXPECT_EQ(a.entityType, b.entityType);
    EXPECT_EQ(a.position, b.position);
    EXPECT_FLOAT_EQ(a.rotation.y, b.rotation.y);
    // A spawner record read back as a plain one would still match in kind and position, so the
    // record type is compared too.
    EXPECT_EQ(dynamic_cast<const qv::LevelEntitySpawnerData*>(&a) != nullptr,
              dynamic_cast<const qv::LevelEntitySpawnerData*>(&b) != nullptr);
  }
  const auto& gate = *back->levelEntityData[2];
  EXPECT_EQ(gate.entityType, LevelEntityType::G_GatewayTreasure);
  // The middle of five columns is x 0, and the top row is two rows of 2 above the bottom one, so z
  // is 4.
  EXPECT_EQ(gate.position, (platform::Vector3{0, 0, 4}));
  const auto* spawner = dynamic_cast<const qv::LevelEntitySpawnerData*>(
      back->levelEntityData[6].get());
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->spawnData,
            (std::vector<qv::LevelEntitySpawnData>{{LevelEntityType::E_Bat, 2},
                                                   {LevelEntityType::E_Basic, 1}}));
  const auto& spike = *back->levelEntityData[9];
  EXPECT_EQ(spike.entityType, LevelEntityType::T_Spike);
  EXPECT_EQ(spike.position, (platform::Vector3{0, 0.5f, 0}));
}

// A kept parse hands every caller a copy of its own: what one build does to
// its records never reaches the next, and changed bytes are parsed again.
TEST(LevelDataCacheParse, EachCallGetsItsOwnCopyOfTheParseOfItsBytes) {
  // The cache and its counts are shared by the whole process, so it is emptied for the counts
  // below to start at zero.
  qv::LevelDataCache::Clear();
  const qv::CompiledLevel level = qv::LevelSource::Compile(kSource, "test.level");
  ASSERT_TRUE(level.ok);
  const std::vector<std::uint8_t> bytes = qv::FileHelper::WriteLevelData(level.data);
  const std::string path = "levels/test/Cached.bytes";

  auto first = qv::LevelDataCache::Parse(path, bytes);
  // The changes go to three depths: the kinds of the walls, one record, and the list inside a
  // spawner record. A copy that shared records or lists with the kept parse would carry them into
  // the second call.
  first->ReplaceEntityType(LevelEntityType::G_Wall1, LevelEntityType::E_Crab);
  first->levelEntityData[2]->entityType = LevelEntityType::G_GatewayBoss;
  auto* firstSpawner = dynamic_cast<qv::LevelEntitySpawnerData*>(first->levelEntityData[6].get());
  ASSERT_NE(firstSpawner, nullptr);
  firstSpawner->spawnData.clear();

  auto second = qv::LevelDataCache::Parse(path, bytes);
  const auto kept = qv::LevelDataCache::stats();
  EXPECT_EQ(kept.hits, 1);
  EXPECT_EQ(kept.misses, 1);
  const auto fresh = qv::FileHelper::ReadLevelData(bytes);
  ASSERT_EQ(second->levelEntityData.size(), fresh->levelEntityData.size());
  EXPECT_EQ(second->playerSpawnPoint, fresh->playerSpawnPoint);
  EXPECT_EQ(second->levelType, fresh->levelType);
  for (std::size_t i = 0; i < fresh->levelEntityData.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& a = *fresh->levelEntityData[i];
    const auto& b = *second->levelEntityData[i];
    EXPECT_NE(&b, first->levelEntityData[i].get());
    EXPECT_EQ(a.entityType, b.entityType);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.rotation, b.rotation);
    const auto* sa = dynamic_cast<const qv::LevelEntitySpawnerData*>(&a);
    const auto* sb = dynamic_cast<const qv::LevelEntitySpawnerData*>(&b);
    ASSERT_EQ(sa != nullptr, sb != nullptr);
    if (sa) { EXPECT_EQ(sa->spawnData, sb->spawnData); }
  }

  // Other bytes at the same path: the new file's level, not the kept one.
  qv::LevelData moved = level.data;
  // The path stays the same while the spawn point goes from x 2 to x -2, so an answer found by the
  // path alone would be the old level. The new bytes count as the second miss.
  moved.playerSpawnPoint = {-2, 0, 0};
  EXPECT_EQ(qv::LevelDataCache::Parse(path, qv::FileHelper::WriteLevelData(moved))->playerSpawnPoint,
            (platform::Vector3{-2, 0, 0}));
  EXPECT_EQ(qv::LevelDataCache::stats().misses, 2);

  // A damaged file throws every time and is never kept.
  std::vector<std::uint8_t> damaged(bytes.begin(), bytes.begin() + bytes.size() / 2);
  const std::size_t entries = qv::LevelDataCache::stats().entries;
  // The second round shows that the first failure left nothing behind that could be handed out.
  for (int i = 0; i < 2; ++i)
    EXPECT_THROW(qv::LevelDataCache::Parse("levels/test/Damaged.bytes", damaged),
                 platform::serial::NrbfError);
  EXPECT_EQ(qv::LevelDataCache::stats().entries, entries);

  // Switched off, every call parses.
  qv::LevelDataCache::SetEnabled(false);
  qv::LevelDataCache::Parse(path, bytes);
  qv::LevelDataCache::Parse(path, bytes);
  // Switched on here and emptied below, since the setting and the entries outlive this test and
  // would reach the ones after it.
  qv::LevelDataCache::SetEnabled(true);
  EXPECT_EQ(qv::LevelDataCache::stats().hits, 1);
  qv::LevelDataCache::Clear();
}

TEST(LevelSources, DamagedSourcesAreRefusedWithTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // a fragment of the first message
  };
  // A good grid for cases that are damaged above it, so that the first message is the intended
  // one.
  const std::string grid = "grid:\n  #P#\n";
  const Case cases[] = {
      {"unknown kind", "type: Normal\nlegend:\n  # G_Wal1\n  P spawn\n" + grid,
       "x.level:3: unknown entity kind \"G_Wal1\""},
      {"unknown type", "type: Hallway\nlegend:\n  # G_Wall1\n  P spawn\n" + grid,
       "x.level:1: unknown floor type"},
      {"unknown tag", "type: Normal\ntags: Melee, Sneaky\nlegend:\n  # G_Wall1\n  P spawn\n" + grid,
       "x.level:2: unknown tag \"Sneaky\""},
      {"cell not in legend", "type: Normal\nlegend:\n  P spawn\ngrid:\n  .P.\n  .x.\n",
       "x.level:6: 'x' (column 2) is not in the legend"},
      {"two spawn points", "type: Normal\nlegend:\n  P spawn\ngrid:\n  P.P\n",
       "x.level:5: a second spawn point"},
      {"no spawn point", "type: Normal\nlegend:\n  # G_Wall1\ngrid:\n  ###\n", "no spawn point"},
      {"no type", "legend:\n  P spawn\ngrid:\n  P\n", "no \"type:\""},
      {"bad rotation", "type: Normal\nlegend:\n  # G_Wall1 rot ninety\n  P spawn\n" + grid,
       "x.level:3: \"rot\" needs a number"},
      {"spawn list on a wall", "type: Normal\nlegend:\n  # G_Wall1 spawn E_Bat\n  P spawn\n" + grid,
       "x.level:3: only U_EntitySpawner"},
      {"unknown key", "type: Normal\nsize: 3\n", "x.level:2: unknown key"},
      {"no grid", "type: Normal\n", "no grid rows"},
      {"duplicate legend", "type: Normal\nlegend:\n  # G_Wall1\n  # G_Wall2\n  P spawn\n" + grid,
       "x.level:4: '#' is in the legend twice"},
      {"not a number spawn", "type: Normal\nspawn: 1 2\nlegend:\n  # G_Wall1\ngrid:\n  #\n",
       "x.level:2: the spawn point is three numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto level = qv::LevelSource::Compile(c.text, "x.level");
    EXPECT_FALSE(level.ok);
    ASSERT_FALSE(level.errors.empty());
    EXPECT_NE(level.errors[0].find(c.expected), std::string::npos) << level.errors[0];
  }
}

TEST(LevelSources, AFolderCompilesToFilesTheEntriesLoad) {
  const auto dir = std::filesystem::temp_directory_path() / "gaterun-levelc-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "src/w0");
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the folder is compiled.
  std::ofstream(dir / "src/w0/Good.level") << kSource;
  std::ofstream(dir / "src/w0/Bad.level") << "type: Normal\nlegend:\n  P spawn\ngrid:\n  Px\n";
  const auto result = qv::CompileLevelFolder(dir / "src", dir / "out/levels");
  // One bad source does not stop the others: Good is written, while Bad gives an error for its
  // fifth line, where x is not in the legend, and no output file.
  EXPECT_EQ(result.compiled, 1);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("Bad.level:5"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "out/levels/w0/Bad.bytes"));

  // The root is "out" and not "out/levels", where the files were written: a reference such as
  // w0/Good is looked up below the root's levels folder.
  qv::LevelFiles::SetRoot(dir / "out");
  platform::serial::ReadContext ctx("test");
  auto entry = qv::LevelMetadata::Load("w0/Good", ctx);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "Good");
  EXPECT_EQ(entry->levelType, qv::LevelType::Treasure);
  EXPECT_TRUE(entry->HasAnyTag({LevelTags::Hard}));
  ASSERT_TRUE(entry->ParseLevelFile());
  EXPECT_EQ(entry->loadedLevelData->levelEntityData.size(), 11u);
  // Bad has no compiled file, so its entry comes back null and the context holds an error.
  EXPECT_FALSE(qv::LevelMetadata::Load("w0/Bad", ctx));
  EXPECT_TRUE(ctx.HasErrors());

  // A catalogue names its levels by reference.
  std::vector<std::shared_ptr<qv::LevelMetadata>> list;
  platform::serial::ReadContext listCtx("catalogue");
  // In a catalogue a level is a plain string, and reading it yields the entry it names.
  platform::serial::ReadJsonText(R"(["w0/Good"])", list, listCtx);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->reference, "w0/Good");

  // A file damaged after compiling parses to none, with a log line.
  std::ofstream(dir / "out/levels/w0/Good.bytes", std::ios::trunc) << "not a level";
  testsupport::LogCapture log;
  // Loaded afresh, because the earlier entry already holds its parsed level. Loading still works;
  // the damage shows when the file is parsed.
  auto damaged = qv::LevelMetadata::Load("w0/Good", ctx);
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->ParseLevelFile(), nullptr);
  EXPECT_TRUE(log.Contains("is damaged"));
  // The root is shared by the process, so it is put back for the tests that follow.
  qv::LevelFiles::SetRoot({});
  std::filesystem::remove_all(dir);
}

}  // namespace
