// content-check DIR: loads every content file under DIR (settings, the core
// asset, templates in resources/ and bundle/, the addressables catalogue),
// resolves template references and component types, validates text
// formats, and reads the compiled level files the game loads (found where
// the game looks for them: beside the sources or in the build's content). Prints one "file: key: reason" line per problem; exits 1 when
// any error was found, 2 on a wrong command line.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "core/ArtSettings.h"
#include "core/Core.h"
#include "core/DeviceStorage.h"
#include "core/GameSettings.h"
#include "core/SaveStoreSettings.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyContentCheck.h"
#include "enemies/bosses/BossRemoteConfig.h"
#include "items/EquipmentSettings.h"
#include "items/ItemContentCheck.h"
#include "items/ItemSettings.h"
#include "items/LootboxSettings.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/log/Log.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/scene/AuthoredCall.h"
#include "platform/scene/Scene.h"
#include "platform/serial/Json.h"
#include "platform/text/Format.h"
#include "player/UpgradeContentCheck.h"
#include "player/UpgradeSettings.h"
#include "progression/EventSettingsController.h"
#include "progression/PermanentUpgradeSettings.h"
#include "run/FTUESettings.h"
#include "run/FileHelper.h"
#include "run/LevelCompiler.h"
#include "run/LevelController.h"
#include "run/LevelFiles.h"
#include "run/LevelLoader.h"
#include "run/NewWorldSettings.h"
#include "run/RunContentCheck.h"
#include "run/ShortRunSettings.h"
#include "run/WorldCollection.h"
#include "screens/MainMenuUI.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteControllerSettings.h"
#include "services/remote/RemoteData.h"
#include "toolkit/BuildInfoRuntime.h"
#include "toolkit/SetTextCore.h"

namespace fs = std::filesystem;
using platform::serial::Json;
using platform::serial::ReadContext;

namespace {

class Checker {
 public:
  explicit Checker(fs::path root) : root_(std::move(root)) {}

  int Run() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) Error(root_.string(), "", "cannot be read: " + ec.message());
    std::sort(files.begin(), files.end());
    if (!fs::exists(root_ / "resources" / "Game.json"))
      Error("resources/Game.json", "", "the core asset \"Game\" is missing");
    if (!fs::exists(root_ / "settings" / "SaveStoreSettings.json"))
      Error("settings/SaveStoreSettings.json", "",
            "the save store's settings are missing; the game would not start");
    CompileLevels();
    for (const fs::path& file : files) CheckFile(file);
    CheckRuns();
    CheckEnemyKinds();
    std::printf("content-check: %zu files, %d levels, %d errors, %d warnings\n", files.size(),
                levels_, errors_, warnings_);
    return errors_ > 0 ? 1 : 0;
  }

 private:
  std::string Relative(const fs::path& file) const {
    return file.lexically_relative(root_).generic_string();
  }

  void Error(const std::string& file, const std::string& key, const std::string& reason) {
    ++errors_;
    std::printf("%s: %s%s\n", file.c_str(), key.empty() ? "" : (key + ": ").c_str(),
                reason.c_str());
  }

  void Report(const ReadContext& ctx) {
    for (const auto& d : ctx.Diagnostics()) {
      if (d.severity == platform::serial::Severity::Error) {
        ++errors_;
        std::printf("%s\n", d.Text().c_str());
      } else {
        ++warnings_;
        std::printf("warning: %s\n", d.Text().c_str());
      }
    }
  }

  void CheckFile(const fs::path& file) {
    const std::string relative = Relative(file);
    ReadContext ctx(relative);
    ctx.SetLogging(false);
    Json json;
    if (!platform::serial::LoadJsonFile(file, json, ctx)) {
      Report(ctx);
      return;
    }
    CheckFormats(json, ctx);
    if (relative == "settings/GameSettings.json") {
      CheckGameSettings(json, ctx);
    } else if (relative == "settings/PhysicsLayers.json") {
      platform::PhysicsLayerMatrix matrix;
      if (platform::serial::ReadJson(json, matrix, ctx)) matrix.Validate(ctx);
    } else if (relative == "settings/ArtSettings.json") {
      ReadAs<qv::ArtSettings>(json, ctx);
    } else if (relative == "settings/Floors.json") {
      ReadAs<qv::LevelController>(json, ctx);
    } else if (relative == "settings/EventCalendar.json") {
      CheckEventCalendar(json, ctx);
    } else if (relative == "settings/LevelLoader.json") {
      ReadAs<qv::LevelLoader>(json, ctx);
    } else if (relative == "settings/SaveStoreSettings.json") {
      CheckSaveStore(json, ctx);
    } else if (relative == "resources/Game.json") {
      CheckCoreAsset(json, ctx);
    } else if (relative == "resources/BuildInfoRuntime.json") {
      ReadAs<qv::BuildInfoRuntime>(json, ctx);
    } else if (relative == "settings/RemoteSettings.json") {
      ReadAs<qv::RemoteControllerSettings>(json, ctx);
    } else if (relative == "remote/RemoteData.json") {
      ReadAs<qv::RemoteData>(json, ctx);
    } else if (relative == "remote/defaults.json") {
      CheckRemoteDefaults(json, ctx);
    } else if (relative == "addressables.json") {
      CheckCatalogue(json, ctx);
    } else if (relative.starts_with("resources/Worlds/")) {
      CheckWorldAsset(relative, json, ctx);
    } else if (relative == "resources/Upgrades/UpgradeCollection.json") {
      ReadAs<qv::UpgradeCollection>(json, ctx);
    } else if (relative.starts_with("resources/Upgrades/")) {
      ReadAs<qv::UpgradeSettings>(json, ctx);
    } else if (relative.starts_with("resources/") && json.is_object() && json.contains("asset")) {
      CheckAsset(json, ctx);
    } else if (relative == "audio/sounds.json") {
      ReadAs<platform::AudioCatalogue>(json, ctx);
    } else if (relative.starts_with("resources/")) {
      // Built as the resource it is, so an inclusion of itself is a cycle.
      platform::Resources::BuildingTemplate building(
          fs::path(relative.substr(std::string("resources/").size())).replace_extension().generic_string());
      CheckTemplate(json, ctx);
    } else if (relative.starts_with("bundle/")) {
      CheckTemplate(json, ctx);
    } else if (relative.starts_with("trees/")) {
      platform::bt::TreeAsset::FromJson(json, fs::path(relative).stem().string())->Instantiate(ctx);
    }
    Report(ctx);
  }

  // The world collection, world contents and level catalogues, by file name.
  void CheckWorldAsset(const std::string& relative, const Json& json, ReadContext& ctx) {
    const std::string name = fs::path(relative).filename().string();
    if (relative == "resources/Worlds/WorldCollection.json")
      ReadAs<qv::WorldCollection>(json, ctx);
    else if (name == "WorldData.json")
      ReadAs<qv::WorldData>(json, ctx);
    else if (name == "Levels.json")
      CheckLevelCatalogue(json, ctx);
    else if (name == "Water.json")
      ReadAs<qv::WaterSettings>(json, ctx);
    else
      ctx.Error("not a world asset (WorldCollection, WorldData, Levels or Water)");
  }

  // A catalogue builds its floors from its own templates: the ground (not a
  // level record), the border tiles its floor types lay and the gateway.
  void CheckLevelCatalogue(const Json& json, ReadContext& ctx) {
    qv::NewWorldSettings catalogue;
    if (!platform::serial::ReadJson(json, catalogue, ctx)) return;
    qv::LevelLoader loader;
    platform::serial::ReadContext loaderCtx("settings/LevelLoader.json");
    loaderCtx.SetLogging(false);
    platform::serial::ReadJsonFile(root_ / "settings" / "LevelLoader.json", loader, loaderCtx);
    std::vector<qv::LevelEntityType> needed = {loader.floorType, loader.normalGatewayType,
                                               qv::LevelEntityType::G_Tile};
    for (const auto& level : catalogue.GetAllLevelMetaData()) {
      if (level && level->levelType == qv::LevelType::Treasure)
        needed.push_back(qv::LevelEntityType::G_T_Tile);
      if (level && level->levelType == qv::LevelType::Boss)
        needed.push_back(qv::LevelEntityType::G_Boss_Tile);
    }
    if (!catalogue.treasureLevels.empty()) needed.push_back(loader.treasureGatewayType);
    if (!catalogue.bossLevels.empty()) needed.push_back(loader.bossGatewayType);
    auto scope = ctx.EnterKey("entities");
    for (const qv::LevelEntityType kind : needed) {
      bool found = false;
      for (const auto& entity : catalogue.entities) found = found || (entity && entity->type == kind);
      if (!found)
        ctx.Error("no template of kind " + std::string(platform::serial::EnumToName(kind)) +
                  ", which its floors need");
    }
    for (const auto& level : catalogue.GetAllLevelMetaData())
      if (level) CheckShippedLevel(level->reference, nullptr);
    for (const auto& p : qv::CheckPlacedKinds(catalogue, catalogue.GetAllLevelMetaData(), LaidByLoader(loader)))
      ctx.Error(p.reason);
  }

  // The kinds the loader lays by its own choice rather than by a template of the placed kind.
  static std::function<bool(qv::LevelEntityType)> LaidByLoader(const qv::LevelLoader& loader) {
    return [floor = loader.floorType, &loader](qv::LevelEntityType kind) {
      return kind == floor || loader.IsGatewayType(kind);
    };
  }

  // Every world has a run length and its recipes' pools fill every floor of
  // a run of that length, so no generated floor is ever empty.
  void CheckRuns() {
    if (!fs::exists(root_ / "resources" / "Worlds" / "WorldCollection.json")) return;
    qv::GameSettings settings;
    ReadContext ctx("settings/GameSettings.json");
    ctx.SetLogging(false);
    platform::serial::ReadJsonFile(root_ / "settings" / "GameSettings.json", settings, ctx);
    const auto* worlds = platform::Resources::Load<qv::WorldCollection>(qv::WorldCollection::kResourcePath);
    if (!worlds) {
      Error("resources/Worlds/WorldCollection.json", "", "the world collection cannot be read");
      return;
    }
    if (worlds->worlds.empty()) Error("resources/Worlds/WorldCollection.json", "worlds", "no worlds");
    for (const auto& p : qv::CheckWorldRuns(*worlds, settings.shortRunSettings))
      Error(p.file, p.problem.key, p.problem.reason);
    for (const auto& p : qv::CheckUpgradeContent(settings, *worlds)) Error(p.file, p.key, p.reason);
    CheckFirstRunKinds(settings, *worlds);
  }

  // The first run's fixed floors are built from world 0's catalogue.
  void CheckFirstRunKinds(const qv::GameSettings& settings, const qv::WorldCollection& worlds) {
    const qv::LevelList& levels = settings.FTUESettings->firstRunLevels;
    if (levels.empty() || worlds.worlds.empty()) return;
    qv::LevelLoader loader;
    ReadContext loaderCtx("settings/LevelLoader.json");
    loaderCtx.SetLogging(false);
    platform::serial::ReadJsonFile(root_ / "settings" / "LevelLoader.json", loader, loaderCtx);
    for (const auto& level : levels)
      if (level) CheckShippedLevel(level->reference, nullptr);
    const qv::WorldSettings& first = worlds.worlds.front();
    for (const qv::WorldData* data : {first.worldData.get(), first.worldDataVariant.get()}) {
      const qv::NewWorldSettings* catalogue = data ? data->worldSettings.get() : nullptr;
      if (!catalogue) continue;
      for (const auto& p : qv::CheckPlacedKinds(*catalogue, levels, LaidByLoader(loader)))
        Error("settings/GameSettings.json", "FTUESettings.firstRunLevels",
              "world 0 (" + data->name() + ") has " + p.reason);
    }
  }

  // Every level source compiles, its spawn point lies inside its bounds, and
  // it has a gateway unless it is a key room (a run's last floor); the game
  // has each one compiled as its source says.
  void CompileLevels() {
    if (!fs::is_directory(root_ / "levels")) return;
    levelScratch_ = fs::temp_directory_path() /
                    ("gaterun-content-check-" + std::to_string(::getpid()));
    const auto result = qv::CompileLevelFolder(root_ / "levels", levelScratch_ / "levels");
    for (const std::string& e : result.errors) {
      ++errors_;
      std::printf("%s\n", e.c_str());
    }
    for (const auto& [reference, level] : result.levels) {
      const std::string file = "levels/" + reference + ".level";
      const auto bounds = level.data.CalculateLevelBounds();
      const auto spawn = level.data.playerSpawnPoint;
      if (spawn.x < bounds.min().x || spawn.x > bounds.max().x || spawn.z < bounds.min().z ||
          spawn.z > bounds.max().z)
        Error(file, "spawn", "the spawn point lies outside the level's bounds");
      bool gateway = false;
      for (const auto& e : level.data.levelEntityData) {
        using K = qv::LevelEntityType;
        gateway = gateway || e->entityType == K::G_GatewayNormal ||
                  e->entityType == K::G_GatewayBoss || e->entityType == K::G_GatewayTreasure ||
                  e->entityType == K::G_GatewayGauntlet;
      }
      if (!gateway && level.data.levelType != qv::LevelType::Key)
        Error(file, "grid", "no gateway: only a run's last floor (a key room) may lack one");
    }
    for (const auto& [reference, level] : result.levels) CheckShippedLevel(reference, &level);
    // Catalogues read later find what the game loads first; a level it
    // lacks comes from this compile, reported once above.
    qv::LevelFiles::SetFallbackRoot(levelScratch_);
    levels_ = result.compiled;
  }

  // The compiled level file the game loads for `reference`, found where the
  // game looks and read as the game reads it; with its source, it must also
  // be exactly what the source compiles to (a flipped bit can still parse).
  void CheckShippedLevel(const std::string& reference, const qv::CompiledLevel* source) {
    if (!shippedChecked_.insert(reference).second) return;
    const std::string base = "levels/" + reference;
    const auto bytesFile = qv::LevelFiles::Find(base + ".bytes");
    if (!bytesFile || IsScratch(*bytesFile)) {
      if (source)
        Error(base + ".level", "compiled",
              "the game has no compiled " + base + ".bytes where it looks for it (the build's levelc writes it)");
      return;
    }
    const std::string where = " (" + bytesFile->string() + ")";
    std::vector<std::uint8_t> bytes;
    try {
      std::ifstream in(*bytesFile, std::ios::binary);
      if (!in) throw std::runtime_error("cannot be opened");
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!qv::FileHelper::ReadLevelData(bytes)) throw std::runtime_error("no level in it");
    } catch (const std::exception& e) {
      Error(base + ".bytes", "", std::string("the compiled level file is damaged: ") + e.what() + where +
                                     "; the game cannot build this floor");
      return;
    }
    if (!source) return;
    if (bytes != qv::FileHelper::WriteLevelData(source->data))
      Error(base + ".bytes", "", "the compiled level file differs from what " + base +
                                     ".level compiles to" + where + "; build the game again");
    const auto descriptionFile = qv::LevelFiles::Find(base + ".json");
    std::string description;
    if (descriptionFile && !IsScratch(*descriptionFile)) {
      std::ifstream in(*descriptionFile, std::ios::binary);
      description.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (description != platform::serial::ToJsonText(source->description, 2, {.enumsAsNames = true}) + "\n")
      Error(base + ".json", "", "the compiled level description is missing or differs from what " + base +
                                    ".level compiles to; build the game again");
  }

  bool IsScratch(const fs::path& file) const {
    const std::string text = file.lexically_normal().generic_string();
    const std::string scratch = levelScratch_.lexically_normal().generic_string() + "/";
    return !levelScratch_.empty() && text.starts_with(scratch);
  }

 public:
  ~Checker() {
    std::error_code ec;
    if (!levelScratch_.empty()) fs::remove_all(levelScratch_, ec);
  }

 private:
  template <class T>
  void ReadAs(const Json& json, ReadContext& ctx) {
    T value;
    platform::serial::ReadJson(json, value, ctx);
  }

  // The live-event calendar: it reads, its days, hours and dates make sense,
  // and every event picture exists.
  void CheckEventCalendar(const Json& json, ReadContext& ctx) {
    qv::EventSettingsController events;
    if (!platform::serial::ReadJson(json, events, ctx)) return;
    auto scope = ctx.EnterKey("jsonData");
    events.jsonData.Validate(ctx);
    auto picture = [&](const qv::BasicEventData& e) {
      if (e.sprite.IsValid() && !platform::Resources::LoadSprite(e.sprite.resourcePath))
        ctx.Error("\"" + e.name + "\": no picture \"" + e.sprite.resourcePath + "\"");
    };
    for (const auto& day : events.jsonData.eventDataRepeating)
      for (const auto& e : day.eventData) picture(e);
    for (const auto& e : events.jsonData.eventDataOverride) picture(e);
    CollectEventKinds(events.jsonData, ctx.Source(), "jsonData");
  }

  // The kinds live events swap and tune, by the key that names each.
  void CollectEventKinds(const qv::JsonEventData& data, const std::string& file, const std::string& key) {
    auto collect = [&](const qv::BasicEventData& e, const std::string& at) {
      for (std::size_t s = 0; s < e.eventMutators.size(); ++s) {
        const auto& set = e.eventMutators[s];
        const std::string setKey = at + ".eventMutators[" + std::to_string(s) + "]";
        for (std::size_t i = 0; i < set.enemyTypeMutators.size(); ++i)
          qv::CollectOverrideKinds(set.enemyTypeMutators[i].enemyOverrides, file,
                                   setKey + ".enemyTypeMutators[" + std::to_string(i) + "].enemyOverrides",
                                   enemyKinds_);
        for (std::size_t i = 0; i < set.enemyStatsMutators.size(); ++i)
          if (!set.enemyStatsMutators[i].allEnemies)
            qv::CollectStatOverrideKinds(set.enemyStatsMutators[i].enemies, file,
                                         setKey + ".enemyStatsMutators[" + std::to_string(i) + "].enemies",
                                         enemyKinds_);
      }
    };
    for (std::size_t d = 0; d < data.eventDataRepeating.size(); ++d)
      for (std::size_t i = 0; i < data.eventDataRepeating[d].eventData.size(); ++i)
        collect(data.eventDataRepeating[d].eventData[i],
                key + ".eventDataRepeating[" + std::to_string(d) + "].eventData[" + std::to_string(i) + "]");
    for (std::size_t i = 0; i < data.eventDataOverride.size(); ++i)
      collect(data.eventDataOverride[i], key + ".eventDataOverride[" + std::to_string(i) + "]");
  }

  // The remote defaults' calendar, an object or its JSON text, names kinds too.
  void CheckRemoteDefaults(const Json& json, ReadContext& ctx) {
    if (!json.is_object()) {
      ctx.Error("the remote document must be an object of key -> value");
      return;
    }
    CheckBossDefaults(json, ctx);
    const auto it = json.find(qv::RemoteController::EventFieldName);
    if (it == json.end()) return;
    auto scope = ctx.EnterKey(qv::RemoteController::EventFieldName);
    Json payload = *it;
    if (payload.is_string()) {
      payload = Json::parse(payload.get<std::string>(), nullptr, false);
      if (payload.is_discarded()) {
        ctx.Error("the calendar's text is not JSON");
        return;
      }
    }
    qv::JsonEventData data;
    if (platform::serial::ReadJson(payload, data, ctx))
      CollectEventKinds(data, ctx.Source(), qv::RemoteController::EventFieldName);
  }

  // The built-in boss payload is what a remote one is laid over: it must pass
  // the payload's own check, or every remote boss payload would be refused.
  void CheckBossDefaults(const Json& json, ReadContext& ctx) {
    const auto it = json.find(qv::BossRemoteConfig::kFieldName);
    if (it == json.end()) return;
    auto scope = ctx.EnterKey(qv::BossRemoteConfig::kFieldName);
    Json payload = *it;
    if (payload.is_string()) payload = Json::parse(payload.get<std::string>(), nullptr, false);
    qv::BossRemoteConfig data;
    if (payload.is_discarded() || !platform::serial::ReadJson(payload, data, ctx)) {
      ctx.Error("the boss payload is not readable");
      return;
    }
    if (!data.SanityCheck()) ctx.Error("the boss payload fails its check: a health or damage of 0 or less");
  }

  // Every kind named above has its bundle template, of that kind.
  void CheckEnemyKinds() {
    std::unique_ptr<platform::AssetBundle> bundle;
    if (fs::is_directory(root_ / "bundle")) bundle = platform::AssetBundle::LoadFromFile(root_ / "bundle");
    auto templateOf = [&bundle](qv::EnemyType kind) -> const qv::EnemyBase* {
      if (!bundle) return nullptr;
      const std::string name = "Enemies/" + std::string(platform::serial::EnumToName(kind));
      return bundle->Contains(name) ? bundle->LoadAsset<qv::EnemyBase>(name) : nullptr;
    };
    for (const auto& p : qv::CheckEnemyKinds(enemyKinds_, templateOf)) Error(p.file, p.key, p.reason);
  }

  void CheckGameSettings(const Json& json, ReadContext& ctx) {
    qv::GameSettings settings;
    platform::serial::ReadJson(json, settings, ctx);
    // The upgrade roulette has no built-in values; without them it would land on nothing.
    const std::string problem = qv::MainMenuUI::RouletteProblem(settings.permanentUpgradeSettings);
    if (!problem.empty()) {
      auto scope = ctx.EnterKey("permanentUpgradeSettings");
      ctx.Error("the upgrade roulette's " + problem);
    }
    const auto* worlds = platform::Resources::Load<qv::WorldCollection>(qv::WorldCollection::kResourcePath);
    for (const auto& p : qv::CheckItemContent(
             settings.itemSettings, settings.equipmentSetting, settings.lootboxSettings, worlds ? worlds->Count() : 0,
             [this](const std::string& path) { return fs::exists(root_ / "resources" / (path + ".json")); })) {
      auto scope = ctx.EnterKey(p.key);
      ctx.Error(p.reason);
    }
  }

  void CheckSaveStore(const Json& json, ReadContext& ctx) {
    qv::SaveStoreSettings settings;
    if (!platform::serial::ReadJson(json, settings, ctx)) return;
    auto scope = ctx.EnterKey("AppKey");
    if (settings.AppKey.empty()) {
      ctx.Error("no app key is authored; saves cannot be stored");
    } else if (settings.encrypted &&
               !qv::DeviceStorage::LoadData(settings.AppKey, settings.SaveKey)) {
      ctx.Error("does not give a cipher with this SaveKey");
    }
  }

  void CheckCoreAsset(const Json& json, ReadContext& ctx) {
    qv::Game core;
    if (!platform::serial::ReadJson(json, core, ctx)) return;
    if (!(core.autoSaveInterval >= qv::Core::kMinAutoSaveInterval)) {
      auto scope = ctx.EnterKey("autoSaveInterval");
      ctx.Error("an autosave period below " + std::to_string(int(qv::Core::kMinAutoSaveInterval)) +
                " s would write the store nearly every frame");
    }
    for (std::size_t i = 0; i < core.serviceObjects.size(); ++i) {
      auto scope = ctx.EnterKey("serviceObjects");
      auto index = ctx.EnterIndex(i);
      const std::string& name = core.serviceObjects[i];
      if (name.empty())
        ctx.Error("an empty service entry");
      else if (!qv::ServiceTypes::Find(name))
        ctx.Error("no service type is named \"" + name + "\"");
    }
  }

  void CheckCatalogue(const Json& json, ReadContext& ctx) {
    std::map<std::string, std::string> entries;
    if (!platform::serial::ReadJson(json, entries, ctx)) return;
    for (const auto& [key, path] : entries) {
      auto scope = ctx.EnterKey(key);
      if (!platform::Resources::Exists(path)) ctx.Error("no resource \"" + path + "\"");
    }
  }

  // Recipe assets: materials and textures (also used as sprites).
  void CheckAsset(const Json& json, ReadContext& ctx) { platform::Resources::CheckRecipe(json, ctx); }

  void CheckTemplate(const Json& json, ReadContext& ctx) {
    platform::GameObject* root = platform::TemplateLoader::Build(json, scratch_, ctx);
    if (!root && !ctx.HasErrors()) ctx.Error("not a template");
    if (root) qv::CollectTemplateKinds(*root, ctx.Source(), enemyKinds_);
    if (root) CheckTreesNamed(*root, ctx);
    scratch_.DestroyAll();
  }

  // Every tree file a template's BehaviorTree names is a file of the content.
  void CheckTreesNamed(platform::GameObject& object, ReadContext& ctx) {
    std::vector<platform::BehaviorTree*> trees;
    object.GetComponentsInChildren(trees, true);
    for (platform::BehaviorTree* tree : trees) {
      // One without a file gets its tree from code (SetTree).
      if (!tree->tree.empty() && !fs::is_regular_file(root_ / tree->tree)) {
        ctx.Error("the BehaviorTree of \"" + tree->objectName() + "\" names \"" + tree->tree +
                  "\", which is not a file of the content");
        continue;
      }
      if (!tree->tree.empty()) CheckTreeOnHolder(*tree, ctx);
    }
  }

  // What the tree names under its holder (sockets, looks, components) is
  // found on this template. The file's own problems are its check's.
  void CheckTreeOnHolder(platform::BehaviorTree& tree, ReadContext& ctx) {
    ReadContext quiet = ctx.Branch();
    auto asset = platform::bt::TreeAsset::FromFile(root_ / tree.tree, quiet);
    if (!asset) return;
    std::unique_ptr<platform::bt::Tree> made = asset->Instantiate(quiet);
    made->SetHolder(tree.gameObject());
    auto scope = ctx.EnterKey(tree.tree);
    made->ResolveHolderPaths(ctx);
  }

  // A precision asks for that many digits; the game clamps what is above the cap.
  static void CheckPrecision(const Json& text, ReadContext& ctx) {
    const std::int64_t precision = platform::LargestFormatPrecision(text.get<std::string>());
    if (precision > platform::kMaxFormatPrecision)
      ctx.Error("format precision " + std::to_string(precision) + " is above " +
                std::to_string(platform::kMaxFormatPrecision));
  }

  // Every authored "stringFormat" must be a format the text setters accept.
  void CheckFormats(const Json& json, ReadContext& ctx) {
    if (json.is_object()) {
      for (const auto& [key, value] : json.items()) {
        auto scope = ctx.EnterKey(key);
        if (key == "stringFormat" && value.is_string()) {
          if (auto reason = qv::SetTextCore::CheckStringFormat(value.get<std::string>()))
            ctx.Error(*reason);
          CheckPrecision(value, ctx);
        } else if (value.is_string()) {
          CheckPrecision(value, ctx);
        } else {
          CheckFormats(value, ctx);
        }
      }
    } else if (json.is_array()) {
      for (std::size_t i = 0; i < json.size(); ++i) {
        auto scope = ctx.EnterIndex(i);
        CheckFormats(json[i], ctx);
      }
    }
  }

  fs::path root_;
  fs::path levelScratch_;
  std::set<std::string> shippedChecked_;
  int levels_ = 0;
  platform::Scene scratch_{"content-check"};
  int errors_ = 0;
  int warnings_ = 0;
  std::vector<qv::EnemyKindUse> enemyKinds_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: content-check CONTENT_DIR\n");
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]).lexically_normal();
  if (!fs::is_directory(root)) {
    std::fprintf(stderr, "content-check: %s is not a folder\n", argv[1]);
    return 2;
  }
  qv::app::RegisterGameComponents(platform::ComponentRegistry::Templates());
  // One of each type, asked which methods a call into the scene may name.
  std::vector<std::unique_ptr<platform::Component>> samples;
  for (const std::string& name : platform::ComponentRegistry::Templates().Names())
    samples.push_back(platform::ComponentRegistry::Templates().Find(name)->create());
  platform::AuthoredCalls::anyTypeAnswers = [&samples](std::string_view method) {
    for (const auto& c : samples)
      if (c->AnswersMessage(method)) return true;
    return false;
  };
  // Template references resolve against this content; engine diagnostics are
  // reported through the checker instead.
  platform::content::SetRoot(root);
  platform::Resources::SetRoot(root / "resources");
  platform::log::SetCaptureSink(
      [](platform::LogLevel, std::string_view, const platform::Object*) {});
  platform::log::SetVerbosity(platform::LogLevel::Error);
  return Checker(root).Run();
}
