// Floor building: bounds, border tiles, gateway kinds, replacements, the
// ground's navigation mesh, and every authored floor of every world built
// from its compiled file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "run/FileHelper.h"
#include "platform/assets/Resources.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "run/DecorationSpawner.h"
#include "run/LevelDataCache.h"
#include "run/Gateway.h"
#include "run/SpikeTile.h"
#include "run/LevelLoader.h"
#include "run/NewWorldSettings.h"
#include "run/ShortRun.h"
#include "support/SceneFixture.h"

namespace {

using qv::LevelEntityType;
using platform::Vector3;

// Each test puts templates in the catalogue, describes a floor as a list of records, has the
// loader build it and then reads back what stands in the loader's spawnedEntities. One loader,
// container and catalogue serve the whole test, so a second build also checks that the first floor
// was cleared away, and templates stay in the catalogue until the test removes them.
class FloorBuild : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    loaderObject_ = scene().CreateGameObject("LevelLoader");
    loader_ = loaderObject_->AddComponent<qv::LevelLoader>();
    container_ = scene().CreateGameObject("Level");
    loader_->OverrideContainer(container_);
    // The loader's messages carry this name, and the tests look for it in the log, as in
    // "TestWorld_3".
    catalogue_.SetName("TestWorld");
  }

  // A template of a kind, kept inactive outside the scene's searches.
  qv::LevelEntity* Template(LevelEntityType type) {
    // The templates live in a scene of their own, so they never count among the container's
    // children or in searches of the test's scene.
    platform::GameObject* go = templates_.CreateGameObject(std::string(
        platform::serial::EnumToName(type)));
    auto* entity = go->AddComponent<qv::LevelEntity>();
    entity->type = type;
    catalogue_.entities.emplace_back(entity);
    return entity;
  }

  // Makes a floor entry in memory. Each record is copied into its own shared object, so two
  // entries never share records even when they are made from the same list.
  static std::shared_ptr<qv::LevelMetadata> Entry(qv::LevelType type,
                                                  std::vector<qv::LevelEntityData> records) {
    auto entry = std::make_shared<qv::LevelMetadata>();
    entry->name = "Test";
    entry->levelType = type;
    entry->loadedLevelData = std::make_shared<qv::LevelData>();
    // The type is set on the entry and again on its level data, because only the level data is
    // written to bytes in Build.
    entry->loadedLevelData->levelType = type;
    for (auto& r : records)
      entry->loadedLevelData->levelEntityData.push_back(std::make_shared<qv::LevelEntityData>(r));
    return entry;
  }

  // The entry's level file holds its records; the loader parses it again.
  void Build(const std::shared_ptr<qv::LevelMetadata>& entry, const qv::ShortRun* run,
             int index, qv::LevelLoadSettings settings = {}) {
    // The bytes are written anew from the records on each call, so a change to the records before
    // Build reaches the loader.
    entry->leveldataAsset.loaded = true;
    entry->leveldataAsset.bytes = qv::FileHelper::WriteLevelData(*entry->loadedLevelData);
    // Without a run the entry becomes a run of one floor and the index is forced to 0, which makes
    // it both the current and the last floor.
    qv::ShortRun own({entry});
    loader_->LoadNewLevel(run ? *run : own, catalogue_, run ? index : 0, settings);
  }

  // Counts the live entities by kind. A handle that tests false is passed over, and indexing the
  // returned map with a kind that never spawned gives 0.
  std::map<LevelEntityType, int> Spawned() const {
    std::map<LevelEntityType, int> counts;
    for (const auto& e : loader_->spawnedEntities)
      if (e) ++counts[e->type];
    return counts;
  }

  // Declared before the catalogue, so it is destroyed after it: the catalogue's references to the
  // templates never outlive the templates themselves.
  platform::Scene templates_{"templates"};
  platform::GameObject* loaderObject_ = nullptr;
  platform::GameObject* container_ = nullptr;
  qv::LevelLoader* loader_ = nullptr;
  qv::NewWorldSettings catalogue_;
};

}  // namespace

namespace {

// The wall records only stretch the bounds here: no G_Wall1 template exists, so they spawn nothing
// and every counted entity is a border tile.
TEST_F(FloorBuild, BorderTilesOfA12By20FloorAndTheirKindByFloorType) {
  for (auto type : {LevelEntityType::G_Tile, LevelEntityType::G_T_Tile,
                    LevelEntityType::G_Boss_Tile})
    Template(type);
  // Corners at (-6, 0) and (6, 20): bounds 12 x 20 starting at the origin's row.
  auto entry = Entry(qv::LevelType::Normal,
                     {{LevelEntityType::G_Wall1, {-6, 0, 0}, {}}, {LevelEntityType::G_Wall1, {6, 0, 20}, {}}});
  qv::LevelLoadSettings settings;
  settings.skipDarkGradient = true;
  settings.skipFloor = true;
  Build(entry, nullptr, 0, settings);
  // x runs from -6 to 6 and z from 0 to 20, which gives 12 by 20; the height stays 0 because both
  // records lie at y 0.
  EXPECT_EQ(loader_->CurrentLevelBounds().size(), (Vector3{12, 0, 20}));
  // Sides: 4 columns x (10 + 6) rows each; bottom: (6 + 1) columns x 6 rows.
  EXPECT_EQ(Spawned()[LevelEntityType::G_Tile], 2 * 4 * 16 + 7 * 6);
  // The first side tile stands one tile outside the left edge, at the top.
  EXPECT_EQ(loader_->spawnedEntities.front()->transform()->position(), (Vector3{-8, 0, 20}));

  // The same loader builds two more floors, now with one wall record each. A single kind in the
  // counts shows that the tiles of the floor before have left the list.
  for (auto [type, tile] : {std::pair{qv::LevelType::Treasure, LevelEntityType::G_T_Tile},
                            std::pair{qv::LevelType::Boss, LevelEntityType::G_Boss_Tile}}) {
    Build(Entry(type, {{LevelEntityType::G_Wall1, {2, 0, 2}, {}}}), nullptr, 0, settings);
    const auto counts = Spawned();
    EXPECT_EQ(counts.size(), 1u);
    EXPECT_GT(counts.at(tile), 0);
  }
}

// The next floor's border tiles move the last floor's into place instead of
// making new copies; a floor built that way holds what a fresh build holds,
// in the same order, and draws the same random numbers.
TEST_F(FloorBuild, BorderTilesMovedFromTheLastFloorMatchFreshOnes) {
  // Two templates of the normal tile, so each tile draws which one it copies.
  for (const char* name : {"TileA", "TileB"}) Template(LevelEntityType::G_Tile)->gameObject()->SetName(name);
  // Unlike the test above, the wall has a template, so two walls stand on each floor besides the
  // tiles.
  Template(LevelEntityType::G_T_Tile);
  Template(LevelEntityType::G_Wall1);
  // Takes half the width and the full depth: floor(Normal, 6, 20) puts walls at (-6, 0) and (6,
  // 20), so the floor is 12 wide and 20 deep.
  const auto floor = [](qv::LevelType type, float x, float z) {
    return Entry(type, {{LevelEntityType::G_Wall1, {-x, 0, 0}, {}}, {LevelEntityType::G_Wall1, {x, 0, z}, {}}});
  };
  // Larger, smaller, of another tile kind, then larger again.
  const std::shared_ptr<qv::LevelMetadata> floors[] = {
      floor(qv::LevelType::Normal, 6, 20), floor(qv::LevelType::Normal, 4, 10),
      floor(qv::LevelType::Treasure, 4, 12), floor(qv::LevelType::Normal, 8, 24)};
  qv::LevelLoadSettings settings;
  settings.skipDarkGradient = true;
  settings.skipFloor = true;
  // Equality looks at name and position alone, since the two sessions hold different objects by
  // design. Slot and generation are kept aside for the check on which objects were reused.
  struct Spawn {
    std::string name;
    Vector3 position;
    std::uint32_t slot, generation;  // which object
    bool operator==(const Spawn& o) const { return name == o.name && position == o.position; }
  };
  struct Built {
    std::vector<Spawn> spawns;
    int draw;  // the next random number after the build
    int standing;  // objects under the container once the frame ended
  };
  // Builds the four floors in turn from the same random seed, with the reuse of tiles on or off,
  // and records each floor. Both sessions must start alike, or their names and draws could not be
  // compared.
  const auto session = [&](bool reuse) {
    qv::LevelLoader::SetReuseBorderTiles(reuse);
    platform::Random::InitState(11);
    std::vector<Built> built;
    for (const auto& entry : floors) {
      Build(entry, nullptr, 0, settings);
      Built b;
      for (const auto& e : loader_->spawnedEntities)
        b.spawns.push_back({e->gameObject()->name(), e->transform()->position(), e.slot(), e.generation()});
      // One more draw shows whether the build left the generator in the same state. If reuse
      // skipped or added a draw, this number would be expected to differ between the sessions.
      b.draw = platform::Random::Range(0, 1 << 30);
      // The frame has to end before the children are counted, because objects of the old floor may
      // still hang under the container until then.
      Step();
      b.standing = container_->transform().childCount();
      built.push_back(std::move(b));
    }
    // Without this the second session would start with the first session's last floor still
    // standing, and its first build would not begin from nothing.
    loader_->ClearSpawnedEntities();
    Step();
    // The switch is static and outlives this test's loader, so it is turned on again for whatever
    // runs next.
    qv::LevelLoader::SetReuseBorderTiles(true);
    return built;
  };
  const std::vector<Built> fresh = session(false);
  const std::vector<Built> moved = session(true);
  ASSERT_EQ(moved.size(), fresh.size());
  for (size_t f = 0; f < fresh.size(); ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(moved[f].spawns, fresh[f].spawns);
    EXPECT_EQ(moved[f].draw, fresh[f].draw);
    // Old tiles with no place on the new floor are gone with the old floor.
    EXPECT_EQ(moved[f].standing, static_cast<int>(moved[f].spawns.size()));
    EXPECT_EQ(fresh[f].standing, static_cast<int>(fresh[f].spawns.size()));
  }
  // Both templates were drawn, and tiles of the smaller floor were the
  // larger one's own objects; none of the treasure floor's were.
  const auto kept = [&](const Built& before, const Built& after) {
    // Compares each pair of objects from the two floors. Slot and generation must both match, so a
    // new object in a used slot does not count as kept.
    int n = 0;
    for (const Spawn& a : after.spawns)
      for (const Spawn& b : before.spawns) n += a.slot == b.slot && a.generation == b.generation;
    return n;
  };
  std::set<std::string> names;
  for (const Spawn& s : fresh[0].spawns) names.insert(s.name);
  // Each count is 0 or 1 in a set, so the sum is 2 only when both names were drawn.
  EXPECT_EQ(names.count("TileA") + names.count("TileB"), 2u);
  EXPECT_GT(kept(moved[0], moved[1]), 0);
  // Both floors also have walls of the same kind, so a zero here says that walls are made anew too
  // and only border tiles are moved.
  EXPECT_EQ(kept(moved[1], moved[2]), 0);
  EXPECT_EQ(kept(fresh[0], fresh[1]), 0);
}

TEST_F(FloorBuild, GatewayKindFollowsTheNextFloor) {
  for (auto type : {LevelEntityType::G_GatewayNormal, LevelEntityType::G_GatewayTreasure,
                    LevelEntityType::G_GatewayBoss, LevelEntityType::G_GatewayGauntlet})
    Template(type);
  // With these four flags set the build makes nothing but the records' own entities, so no floor
  // or border templates are needed.
  qv::LevelLoadSettings skip{true, true, true, true};
  // Returns a new entry on each call, so no floor in a run shares its records with another.
  const auto gateFloor = [&] {
    return Entry(qv::LevelType::Normal, {{LevelEntityType::G_GatewayNormal, {0, 0, 10}, {}}});
  };
  struct Case {
    qv::LevelType next;
    LevelEntityType expected;
  };
  // The record always asks for G_GatewayNormal, and the loader swaps the kind by the next floor's
  // type. Key stands for a type with no gateway of its own here, which keeps the normal one.
  for (const Case& c : {Case{qv::LevelType::Treasure, LevelEntityType::G_GatewayTreasure},
                        Case{qv::LevelType::Boss, LevelEntityType::G_GatewayBoss},
                        Case{qv::LevelType::Gauntlet, LevelEntityType::G_GatewayGauntlet},
                        Case{qv::LevelType::Key, LevelEntityType::G_GatewayNormal}}) {
    SCOPED_TRACE(static_cast<int>(c.next));
    qv::ShortRun run({gateFloor(), gateFloor(), gateFloor(), Entry(c.next, {})});
    // The index counts from 0: index 2 is the third floor, and the type that matters is that of
    // runLevels[3].
    Build(run.runLevels[2], &run, 2, skip);  // floor 3, floor 4 is next
    EXPECT_EQ(Spawned()[c.expected], 1);
  }
  // On the last floor the kind follows that floor's own type.
  auto last = Entry(qv::LevelType::Boss, {{LevelEntityType::G_GatewayNormal, {0, 0, 10}, {}}});
  qv::ShortRun run({gateFloor(), last});
  // Index 1 is the end of this run of two, so there is no next floor to ask and the boss floor
  // gets a boss gateway.
  Build(last, &run, 1, skip);
  EXPECT_EQ(Spawned()[LevelEntityType::G_GatewayBoss], 1);

  // A next floor type outside the seven stops the build, logged.
  auto odd = Entry(static_cast<qv::LevelType>(42), {});
  qv::ShortRun broken({gateFloor(), odd});
  Build(broken.runLevels[0], &broken, 0, skip);
  EXPECT_FALSE(loader_->lastBuildComplete);
  EXPECT_TRUE(log_.Contains("nextLevelType"));
}

TEST_F(FloorBuild, ReplacementsChainAndPositionsSnapToQuarters) {
  // Only the crab has a template. A replacement that stopped after one step would leave the first
  // record as E_Bat, which could not spawn, and the count would be 1 instead of 2.
  Template(LevelEntityType::E_Crab);
  loader_->entityReplacements = {{LevelEntityType::E_Basic, LevelEntityType::E_Bat},
                                 {LevelEntityType::E_Bat, LevelEntityType::E_Crab}};
  auto entry = Entry(qv::LevelType::Normal, {{LevelEntityType::E_Basic, {1.125f, 0, 1.375f}, {}},
                                             {LevelEntityType::E_Bat, {-0.375f, 0, 2}, {}}});
  Build(entry, nullptr, 0, {true, true, true, true});
  EXPECT_EQ(Spawned()[LevelEntityType::E_Crab], 2);
  // These inputs lie halfway between quarters and go to the even one: 1.125 is 4.5 quarters and
  // becomes 4, or 1.0, while 1.375 is 5.5 and becomes 6, or 1.5. Likewise -0.375 is -1.5 quarters
  // and becomes -2, or -0.5.
  EXPECT_EQ(loader_->spawnedEntities[0]->transform()->position(), (Vector3{1.0f, 0, 1.5f}));
  EXPECT_EQ(loader_->spawnedEntities[1]->transform()->position(), (Vector3{-0.5f, 0, 2}));
}

// A floor built again reads its kept parse; what the build before did to its
// records (replacements, gateway kinds) must not come back with it, and it
// spawns what a build that parses afresh spawns.
TEST_F(FloorBuild, AFloorBuiltAgainFromItsKeptParseSpawnsWhatAFreshParseSpawns) {
  for (auto type : {LevelEntityType::E_Basic, LevelEntityType::E_Crab,
                    LevelEntityType::G_GatewayNormal, LevelEntityType::G_GatewayTreasure,
                    LevelEntityType::G_GatewayBoss})
    Template(type);
  // The cache is static, so parses kept by earlier tests are dropped before the hits are counted.
  qv::LevelDataCache::Clear();
  auto floor = Entry(qv::LevelType::Normal, {{LevelEntityType::E_Basic, {1.125f, 0, 2}, {}},
                                             {LevelEntityType::G_GatewayNormal, {0, 0, 10}, {}}});
  floor->leveldataAsset.path = "levels/test/Again.bytes";
  floor->leveldataAsset.loaded = true;
  // The bytes are written once, from untouched records, and the helper Build is not used because
  // it would write them again before each build. All builds below therefore start from the same
  // file content.
  floor->leveldataAsset.bytes = qv::FileHelper::WriteLevelData(*floor->loadedLevelData);
  const qv::LevelLoadSettings skip{true, true, true, true};
  using Spawn = std::pair<LevelEntityType, Vector3>;
  // Builds the shared floor as the first of two, with the next floor supplying only its type. The
  // cache is switched off for a fresh parse and is always on again when the lambda returns.
  const auto build = [&](qv::LevelType next, bool replace, bool cached) {
    qv::LevelDataCache::SetEnabled(cached);
    // The loader keeps its replacements between builds, so the ones from the last case must go
    // first.
    loader_->entityReplacements.clear();
    if (replace) loader_->entityReplacements = {{LevelEntityType::E_Basic, LevelEntityType::E_Crab}};
    qv::ShortRun run({floor, Entry(next, {})});
    loader_->LoadNewLevel(run, catalogue_, 0, skip);
    std::vector<Spawn> spawned;
    for (const auto& e : loader_->spawnedEntities)
      if (e) spawned.emplace_back(e->type, e->transform()->position());
    qv::LevelDataCache::SetEnabled(true);
    return spawned;
  };
  struct Case {
    qv::LevelType next;
    bool replace;
  };
  // Replaced then not, and the gateway's kind from each next floor in turn.
  const Case cases[] = {{qv::LevelType::Boss, true},
                        {qv::LevelType::Treasure, false},
                        {qv::LevelType::Normal, true},
                        {qv::LevelType::Treasure, false}};
  // Each case builds afresh and then with the cache, and both must agree. A leak would show in the
  // second case: had the first left its crab or boss gateway in the kept records, E_Basic and the
  // treasure gateway would not come out.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.next));
    const auto fresh = build(c.next, c.replace, false);
    const long hits = qv::LevelDataCache::stats().hits;
    const auto again = build(c.next, c.replace, true);
    EXPECT_EQ(again, fresh);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].first, c.replace ? LevelEntityType::E_Crab : LevelEntityType::E_Basic);
    EXPECT_EQ(fresh[0].second, (Vector3{1.0f, 0, 2}));
    EXPECT_EQ(fresh[1].first, c.next == qv::LevelType::Boss       ? LevelEntityType::G_GatewayBoss
                              : c.next == qv::LevelType::Treasure ? LevelEntityType::G_GatewayTreasure
                                                                  : LevelEntityType::G_GatewayNormal);
    // The first case fills the cache, so no hit is asked of it. Each later case must add exactly
    // one, which also shows that the builds with the cache off did not drop the kept parse.
    if (&c != cases) { EXPECT_EQ(qv::LevelDataCache::stats().hits, hits + 1); }
  }
  qv::LevelDataCache::Clear();
}

TEST_F(FloorBuild, AMissingTemplateIsSkippedWithAWarning) {
  auto entry = Entry(qv::LevelType::Normal, {{LevelEntityType::E_Bat, {0, 0, 2}, {}}});
  Build(entry, nullptr, 0, {true, true, true, true});
  // The list is empty outright: a skipped record leaves no null entry behind.
  EXPECT_TRUE(loader_->spawnedEntities.empty());
  EXPECT_TRUE(log_.Contains("Could not find a suitable prefab for type E_Bat in TestWorld"));
}

TEST_F(FloorBuild, TheGroundScalesToTheBoundsAndANewFloorForgetsTheOldSurface) {
  qv::LevelEntity* ground = Template(LevelEntityType::G_GenericFloor);
  // The surface sits on the template, so the spawned ground brings its own copy, which the loader
  // then takes as its navmeshSurface.
  ground->gameObject()->AddComponent<platform::NavMeshSurface>();
  auto entry = Entry(qv::LevelType::Normal, {{LevelEntityType::G_GenericFloor, {0, 0, 0}, {}},
                                             {LevelEntityType::G_Wall1, {-4, 0, 0}, {}},
                                             {LevelEntityType::G_Wall1, {4, 0, 10}, {}}});
  qv::LevelLoadSettings settings;
  settings.skipSideTiles = settings.skipDarkGradient = true;
  Build(entry, nullptr, 0, settings);
  ASSERT_TRUE(loader_->spawnedFloor);
  // The walls give x from -4 to 4 and z from 0 to 10, so the centre is (0, 0, 5). A scale of 1
  // covers ten units: 8 / 10 = 0.8 across and 10 / 10 = 1 in depth.
  EXPECT_EQ(loader_->spawnedFloor->transform()->position(), (Vector3{0, 0, 5}));
  EXPECT_EQ(loader_->spawnedFloor->transform()->localScale(), (Vector3{0.8f, 0.2f, 1.0f}));
  ASSERT_TRUE(loader_->navmeshSurface);
  EXPECT_EQ(loader_->navmeshSurface->size, (Vector3{8, 0.1f, 10}));
  EXPECT_EQ(Spawned()[LevelEntityType::G_GenericFloor], 1);  // the record itself is skipped

  // Without a ground template the next floor has no surface of its own,
  // and none of the previous floor's either.
  catalogue_.entities.clear();
  Build(Entry(qv::LevelType::Normal, {}), nullptr, 0, settings);
  // The old floor's objects go at the end of the frame, so the surface is checked after a step.
  Step();
  EXPECT_FALSE(loader_->navmeshSurface);
  EXPECT_TRUE(log_.Contains("Failed to spawn a floor: No level entity."));
}

TEST_F(FloorBuild, AMissingEntryBuildsNothing) {
  qv::ShortRun run;
  // Index 3 of an empty run is no crash: the loader returns null and logs the world's name with
  // the index.
  EXPECT_EQ(loader_->LoadNewLevel(run, catalogue_, 3, {}), nullptr);
  EXPECT_TRUE(log_.Contains("LevelData null: TestWorld_3"));
}

// ---- every authored floor ---------------------------------------------------

class AuthoredFloors : public testsupport::SceneTest {
 protected:
  // The resource root is shared by the whole process, so it points at the real content only while
  // one of these tests runs, and TearDown sets it back.
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
  }
  void TearDown() override { platform::Resources::SetRoot({}); }
};

// For each world, gathers the templates of the common and the world's own folder, then builds each
// level file, checks the walk from spawn point to gateway, and clears the floor before the next.
TEST_F(AuthoredFloors, EveryFloorBuildsAndItsSpawnPointReachesTheGateway) {
  namespace fs = std::filesystem;
  const fs::path levels = fs::path(GATERUN_SOURCE_DIR) / "content/levels";
  const fs::path floors = fs::path(GATERUN_SOURCE_DIR) / "content/resources/Floors";
  auto* loaderObject = scene().CreateGameObject("LevelLoader");
  auto* loader = loaderObject->AddComponent<qv::LevelLoader>();
  auto* container = scene().CreateGameObject("Level");
  loader->OverrideContainer(container);
  int built = 0, decorations = 0;
  for (int world = 0; world < 5; ++world) {
    qv::NewWorldSettings catalogue;
    catalogue.SetName("World" + std::to_string(world));
    // Both ends of the range are 1, so chance cannot lower the share of decorations.
    catalogue.decorationPercentage = qv::MinMaxFloat(1, 1);
    for (const fs::path& dir : {floors / "Common", floors / ("World" + std::to_string(world))}) {
      for (const auto& file : fs::directory_iterator(dir)) {
        // Template paths are relative to content/resources and have no extension: the file for the
        // spikes becomes "Floors/Common/Spikes".
        const std::string path =
            fs::relative(file.path(), floors.parent_path()).replace_extension().generic_string();
        platform::GameObject* t = platform::Resources::LoadTemplate(path);
        ASSERT_NE(t, nullptr) << path;
        // A template without a LevelEntity on its root must still load, but it does not join the
        // catalogue.
        if (auto* entity = t->GetComponent<qv::LevelEntity>()) catalogue.entities.emplace_back(entity);
      }
    }
    const std::string folder = "world" + std::to_string(world);
    for (const auto& file : fs::directory_iterator(levels / folder)) {
      const std::string reference = folder + "/" + file.path().stem().string();
      SCOPED_TRACE(reference);
      platform::serial::ReadContext ctx(reference);
      auto entry = qv::LevelMetadata::Load(reference, ctx);
      ASSERT_TRUE(entry) << "is the level compiled?";
      // The list is replaced, not extended, so index 0 is always the level just loaded.
      catalogue.taggedLevels = {entry};
      ASSERT_EQ(loader->LoadNewLevel(catalogue, 0, {}), entry);
      ASSERT_TRUE(loader->lastBuildComplete);
      ASSERT_TRUE(loader->navmeshSurface);
      // This search takes whichever gateway it finds in the scene, so the last floor's must be
      // gone by now; the clearing and the step at the end of the loop see to that.
      auto* gateway = scene().FindObjectOfType<qv::Gateway>();
      ASSERT_NE(gateway, nullptr);
      // In front of the gateway, inside the floor.
      const Vector3 door = gateway->transform()->position() + Vector3{0, 0, -2};
      platform::NavMeshPath path;
      ASSERT_TRUE(platform::NavMesh::CalculatePath(entry->loadedLevelData->playerSpawnPoint, door,
                                                   platform::NavMesh::AllAreas, path));
      // The status is checked apart from the call's result, since a path can be found that ends
      // short of its goal.
      EXPECT_EQ(path.status(), platform::NavMeshPathStatus::PathComplete);
      for (auto* spawner : container->GetComponentsInChildren<qv::DecorationSpawner>())
        decorations += static_cast<int>(spawner->_currentDecorations.size());
      loader->ClearSpawnedEntities();
      Step();
      EXPECT_TRUE(container->transform().childCount() == 0);
      ++built;
    }
  }
  // The number of floors is fixed at 26 for each of the five worlds, 130 in all, so a level file
  // added or removed makes this fail until the count is changed.
  EXPECT_EQ(built, 5 * 26);
  EXPECT_GT(decorations, built) << "walls carry decorations";
}

}  // namespace

namespace {

// Opening has two stages. At once the level's end becomes active and the first leaf's collider
// goes; the collider across the whole doorway goes only when the leaves have moved, so the hero
// cannot pass early.
TEST_F(AuthoredFloors, TheGatewayDoorOpensAndThenLetsTheHeroThrough) {
  platform::GameObject* original = platform::Resources::LoadTemplate("Floors/Common/GatewayNormal");
  ASSERT_NE(original, nullptr);
  platform::GameObject* copy = scene().Instantiate(*original);
  auto* gateway = copy->GetComponent<qv::Gateway>();
  ASSERT_TRUE(gateway && gateway->doorCollider && gateway->levelEnd);
  Step();
  platform::Transform* left = copy->transform().Find("DoorLeft");
  ASSERT_NE(left, nullptr);
  // Read before Open, since the later check measures how far the leaf moved from here towards
  // negative x.
  const float closedX = left->localPosition().x;
  EXPECT_FALSE(gateway->levelEnd->gameObject()->activeSelf());
  gateway->Open();
  EXPECT_TRUE(gateway->levelEnd->gameObject()->activeSelf());
  EXPECT_FALSE(gateway->individualDoorColliders[0]->enabled());
  EXPECT_TRUE(gateway->doorCollider->enabled()) << "until the door has opened";
  Step(60);
  EXPECT_LT(left->localPosition().x, closedX - 0.8f) << "the leaf slid aside";
  EXPECT_FALSE(gateway->doorCollider->enabled());
}

TEST_F(AuthoredFloors, SpikesRiseWhenTheyStrike) {
  platform::GameObject* copy =
      scene().Instantiate(*platform::Resources::LoadTemplate("Floors/Common/Spikes"));
  auto* spikes = copy->GetComponent<qv::SpikeTile>();
  ASSERT_TRUE(spikes && spikes->myAnimator);
  // A few frames pass first, so that the resting height is read from a running animator.
  Step(5);
  platform::Transform* points = copy->transform().Find("Points");
  const float down = points->localPosition().y;
  // The animator is driven directly, without the tile's own timing, so this tests the template's
  // animation: the points must rise by more than 0.3 within ten frames.
  spikes->myAnimator->SetTrigger("Arm");
  spikes->myAnimator->SetBool("Active", true);
  Step(10);
  EXPECT_GT(points->localPosition().y, down + 0.3f);
}

}  // namespace

namespace {

TEST_F(FloorBuild, ASpawnerCopiesATemplateOfAKindAtItsPose) {
  Template(LevelEntityType::E_Bat);
  auto* go = scene().CreateGameObject("Spawner");
  go->transform().SetPosition({3, 0, 4});
  auto* spawner = go->AddComponent<qv::LevelEntitySpawner>();
  qv::LevelEntity* bat = spawner->SpawnEntity(LevelEntityType::E_Bat, catalogue_);
  ASSERT_NE(bat, nullptr);
  EXPECT_EQ(bat->transform()->position(), (Vector3{3, 0, 4}));
  // A kind without a template gives null and a log line, and the message differs from the one the
  // loader writes for a record.
  EXPECT_EQ(spawner->SpawnEntity(LevelEntityType::E_Crab, catalogue_), nullptr);
  EXPECT_TRUE(log_.Contains("Could not spawn entity of type E_Crab: No entity found in TestWorld"));
}

TEST_F(FloorBuild, ClampIntoTheFloorLessAMarginAndTheCentreWhenTheMarginCrossesIt) {
  // The bounds are set by hand as centre and size, so no floor has to be built.
  loader_->currentLevelBounds = platform::Bounds({0, 0, 10}, {10, 4, 20});  // x -5..5, z 0..20
  struct Case {
    Vector3 in, margin, out;
  };
  // In the second case the limits are -5 + 1 = -4 and 20 - 2 = 18. In the fourth they cross, -5 +
  // 6 = 1 against 5 - 6 = -1, so x takes the centre, 0. The last two cross in z, 15 against 5, and
  // must both give 10, whichever side the point comes from.
  const Case cases[] = {
      {{1, 7, 3}, {1, 0, 1}, {1, 7, 3}},        // inside: kept, y untouched
      {{-9, 0, 30}, {1, 0, 2}, {-4, 0, 18}},    // past both ends
      {{9, 2, -4}, {0, 0, 0}, {5, 2, 0}},       // no margin: the bounds' edge
      {{-4, 0, 5}, {6, 0, 1}, {0, 0, 5}},       // wider than the floor in x: its centre
      {{4, 0, -5}, {1, 0, 15}, {4, 0, 10}},     // wider in z, from below
      {{4, 0, 25}, {1, 0, 15}, {4, 0, 10}},     // and from above
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Vector3 got = loader_->ClampPositionToLevelBounds(c.in, c.margin);
    EXPECT_FLOAT_EQ(got.x, c.out.x) << "case " << i;
    EXPECT_FLOAT_EQ(got.y, c.out.y) << "case " << i;
    EXPECT_FLOAT_EQ(got.z, c.out.z) << "case " << i;
  }
}

}  // namespace
