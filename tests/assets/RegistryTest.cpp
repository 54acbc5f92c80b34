// The component registry against the code: every component class the game's
// headers declare can be named in a template, and content-check knows exactly
// the types the game registers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "platform/assets/ComponentRegistry.h"
#include "support/SceneFixture.h"
#include "support/ToolRun.h"

namespace fs = std::filesystem;

namespace {

// Component classes no template can name: bases that only give their kind
// (an abstract base or one whose subclasses are the things authored). One a
// line, so additions merge.
const std::set<std::string> kNotAuthored = {
    "Component",
    "Collider",
    "Renderer",
    "Graphic",
    "Selectable",
    "LayoutGroup",
    "HorizontalOrVerticalLayoutGroup",
    "SetTextCore",
    "AbstractGameBehaviour",
    "AbstractGameController",
    "AppProcess",
    "CurrencyPickup",
    "InventoryModuleBase",
    "MenuTutorial",
    "ChestBase",
    "BaseGameBehaviour",
    "EnemyBase",
    "CustomSpawner",
    "BulletBase",
    "ProjectileBase",
    "GameBehaviour",
    "ISaveController",
    "PersistedGameBehaviourBase",
    "BaseUIBehaviour",
    "BaseUIController",
    "UIBehaviour",
    "UIGameBehaviour",
    "Widget",
    "NotificationsBase",
    "MessageBarBase",
    "DialogBoxBase",
    "BottomBarBase",
    "StartPackPopupBase",
    "EnemyTarget",
    "HostileBullet",
    "DamageTileBase",
    "BaseAnalytics",
    "IAdController",
    "BaseGameSettings",
    "BaseGameController",
    "Tutorial",
    "CoreBossModules",
};

const char* const kGameFolders[] = {"platform", "toolkit",  "core",        "run",     "player",
                                    "enemies",  "items",    "progression", "screens", "services",
                                    "app"};

struct Declared {
  std::vector<std::string> bases;
  std::string header;
  bool isTemplate = false;
};

// Every class or struct with base classes declared in the game's headers.
std::map<std::string, Declared> ScanHeaders() {
  static const std::regex decl(
      R"((template\s*<[^;{]*>\s*)?\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)");
  static const std::regex base(R"((?:public|protected|private)?\s*(?:[\w:]+::)?(\w+)\s*(?:<.*)?$)");
  std::map<std::string, Declared> out;
  for (const char* folder : kGameFolders) {
    const fs::path dir = fs::path(GATERUN_SOURCE_DIR) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator it(source.begin(), source.end(), decl), end; it != end; ++it) {
        Declared d;
        d.isTemplate = (*it)[1].matched;
        d.header = fs::relative(entry.path(), GATERUN_SOURCE_DIR).generic_string();
        std::stringstream list((*it)[3].str());
        for (std::string part; std::getline(list, part, ',');) {
          std::smatch m;
          part = std::regex_replace(part, std::regex(R"(^\s+|\s+$)"), "");
          if (std::regex_match(part, m, base)) d.bases.push_back(m[1]);
        }
        out[(*it)[2]] = std::move(d);
      }
    }
  }
  return out;
}

bool IsComponent(const std::map<std::string, Declared>& all, const std::string& name,
                 int depth = 0) {
  if (name == "Component") return true;
  auto it = all.find(name);
  if (it == all.end() || depth > 32) return false;
  for (const std::string& b : it->second.bases)
    if (b != name && IsComponent(all, b, depth + 1)) return true;
  return false;
}

TEST(ComponentRegistry, EveryComponentTheHeadersDeclareIsRegistered) {
  platform::ComponentRegistry registry;
  qv::app::RegisterGameComponents(registry);
  const auto declared = ScanHeaders();
  ASSERT_GT(declared.size(), 100u) << "the header scan found too little to be right";
  int components = 0;
  for (const auto& [name, d] : declared) {
    if (d.isTemplate || !IsComponent(declared, name)) continue;
    ++components;
    if (kNotAuthored.count(name)) {
      EXPECT_FALSE(registry.Find(name)) << name << " is listed as not authored but registered";
      continue;
    }
    EXPECT_TRUE(registry.Find(name))
        << name << " (" << d.header << ") is not in its layer's Registration.cpp";
  }
  EXPECT_GT(components, 100);
  // And the other way: nothing registered under a name no class has.
  for (const std::string& name : registry.Names())
    EXPECT_TRUE(declared.count(name)) << "'" << name << "' is registered but no header declares it";
}

// A type registered under a name makes components of that type, which copy
// as that type (a class without PLATFORM_COMPONENT copies as its base).
TEST(ComponentRegistry, EachEntryMakesAndCopiesItsOwnType) {
  testsupport::LogCapture quiet;
  platform::ComponentRegistry registry;
  qv::app::RegisterGameComponents(registry);
  for (const std::string& name : registry.Names()) {
    auto made = registry.Find(name)->create();
    EXPECT_EQ(made->TypeName(), name);
    auto copy = made->Clone();
    ASSERT_TRUE(copy) << name << " cannot be copied";
    EXPECT_EQ(copy->TypeName(), name);
  }
}

TEST(ComponentRegistry, TheGameRegistersIntoTheLoadersRegistry) {
  platform::ComponentRegistry fresh;
  qv::app::RegisterGameComponents(fresh);
  auto& shared = platform::ComponentRegistry::Templates();
  qv::app::RegisterGameComponents(shared);
  for (const std::string& name : fresh.Names()) EXPECT_TRUE(shared.Find(name)) << name;
}

// content-check is handed a template with one object per registered type; it
// must know every one of them, so content that passes the check is content
// the game can build.
TEST(ComponentRegistry, ContentCheckKnowsEveryTypeTheGameRegisters) {
  platform::ComponentRegistry registry;
  qv::app::RegisterGameComponents(registry);
  const fs::path root = fs::path(testing::TempDir()) / "registry-content";
  fs::remove_all(root);
  fs::create_directories(root / "resources");
  fs::copy_file(fs::path(GATERUN_SOURCE_DIR) / "content/resources/Game.json",
                root / "resources/Game.json");
  fs::create_directories(root / "settings");
  fs::copy_file(fs::path(GATERUN_SOURCE_DIR) / "content/settings/SaveStoreSettings.json",
                root / "settings/SaveStoreSettings.json");
  platform::serial::Json tree = {{"name", "Everything"}, {"children", platform::serial::Json::array()}};
  for (const std::string& name : registry.Names())
    tree["children"].push_back(
        {{"name", name}, {"components", {{{"type", name}}}}});
  std::ofstream(root / "resources/Everything.json") << tree.dump(2);
  const testsupport::ToolRun run = testsupport::RunContentCheck(root.string());
  EXPECT_EQ(run.output.find("unknown component type"), std::string::npos) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  fs::remove_all(root);
}

}  // namespace
