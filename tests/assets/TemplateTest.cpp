/*
 * Writes small JSON templates into a temporary content root and checks what loading makes of them.
 * Tests of the good path go through Resources, AssetBundle or Addressables, which find files by
 * name; tests of bad input mostly hand JSON straight to TemplateLoader::Build with a ReadContext
 * and inspect its diagnostics. Two small components, Health and Weapon, supply the plain fields
 * and the references that the templates fill in. The fixture must set the root and empty the
 * Resources cache before a test loads anything, because that state is shared by the whole process.
 */
#include <filesystem>
#include <fstream>

#include "platform/assets/Addressables.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/log/Log.h"
#include "support/SceneFixture.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Carries two plain values and two references into its own object's tree. The defaults 10 and 0
// matter: the range test expects them back when a value is refused.
class Health : public Component {
  PLATFORM_COMPONENT(Health)
 public:
  int max = 10;
  float regen = 0;
  Ref<Transform> barAnchor;
  Ref<GameObject> model;
  // The names given here are the keys a template may use under "fields"; a key not listed, such as
  // "maxx", is reported as an error.
  template <class V> void Fields(V& v) {
    v("max", max);
    v("regen", regen);
    v("barAnchor", barAnchor);
    v("model", model);
  }
};

// Covers the two other kinds of reference: one to a component and one to an asset outside the
// tree.
class Weapon : public Component {
  PLATFORM_COMPONENT(Weapon)
 public:
  Ref<Health> owner;
  Ref<GameObject> projectile;  // an asset
  template <class V> void Fields(V& v) {
    v("owner", owner);
    v("projectile", projectile);
  }
};

// Gives each test an empty content root of its own and removes it afterwards.
class Content : public testsupport::SceneTest {
 protected:
  Content() {
    // The process id keeps test programs running at the same time out of each other's folders.
    // Leftovers of an earlier process with the same id are removed next.
    root_ = fs::temp_directory_path() / ("gaterun-assets-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "resources" / "Enemies");
    fs::create_directories(root_ / "bundle" / "Enemies");
    // The registry is shared by the process, so each test of this fixture registers the same two
    // names again.
    ComponentRegistry::Templates().Add<Health>("Health");
    ComponentRegistry::Templates().Add<Weapon>("Weapon");
    content::SetRoot(root_);
    Resources::SetRoot({});
    // Clearing after the root has changed keeps assets cached by an earlier test from being served
    // under the same name.
    Resources::Clear();
  }
  ~Content() override {
    Resources::Clear();
    fs::remove_all(root_);
  }
  // Paths are relative to the root, so "resources/Gun.json" is what LoadTemplate("Gun") finds. The
  // stream is a temporary that closes at the end of the statement, so the file is complete before
  // anything loads it.
  void Write(const fs::path& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
};

// Covers the reference forms in one template: a path to a nested child, a path to a direct child,
// an empty path for the object itself, and an asset name.
const char* kEnemy = R"({
  "name": "Enemy1", "layer": 12, "tag": "Enemy",
  "position": [1, 0, 2], "rotation": [0, 90, 0],
  "components": [
    {"type": "Health", "fields": {"max": 25, "barAnchor": {"path": "Model/Top"}, "model": {"path": "Model"}}},
    {"type": "Weapon", "enabled": false, "fields": {"owner": {"path": ""}, "projectile": {"asset": "Bullet"}}}
  ],
  "children": [
    {"name": "Model", "scale": [2, 2, 2], "children": [{"name": "Top", "position": [0, 1, 0]}]}
  ]
})";

TEST_F(Content, TemplateBuildsTheTreeAndResolvesReferences) {
  Write("resources/Enemies/Enemy1.json", kEnemy);
  Write("resources/Bullet.json", R"({"name": "Bullet", "layer": 8})");
  GameObject* t = Resources::LoadTemplate("Enemies/Enemy1");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Enemies/Enemy1"), t);  // cached
  EXPECT_EQ(t->layer(), 12);
  EXPECT_EQ(t->tag(), "Enemy");
  auto* h = t->GetComponent<Health>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->max, 25);
  EXPECT_FALSE(h->awoken());  // templates never run callbacks
  EXPECT_EQ(h->barAnchor.get(), t->transform().Find("Model/Top"));
  auto* w = t->GetComponent<Weapon>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->enabled());
  // The path names an object, but the field is a Ref<Health>, so it resolves to the Health
  // component on that object.
  EXPECT_EQ(w->owner.get(), h);
  ASSERT_TRUE(w->projectile);
  EXPECT_EQ(w->projectile->layer(), 8);

  // A copy in the scene points at its own parts.
  GameObject* copy = scene().Instantiate(*t);
  auto* hc = copy->GetComponent<Health>();
  // Instantiating into the scene wakes the copy, unlike the template it came from.
  EXPECT_TRUE(hc->awoken());
  EXPECT_EQ(hc->model.get(), copy->transform().Find("Model")->gameObject());
  EXPECT_EQ(copy->GetComponent<Weapon>()->owner.get(), hc);
  // Only references inside the tree are redirected to the copy's parts; an asset reference still
  // points at the one shared asset.
  EXPECT_EQ(copy->GetComponent<Weapon>()->projectile.get(), w->projectile.get());
  // Top sits at (0, 1, 0) under Model, whose scale of 2 makes that (0, 2, 0). The root's turn of
  // 90 degrees about Y leaves it there, and the root's position (1, 0, 2) brings it to (1, 2, 2).
  EXPECT_EQ(copy->transform().Find("Model/Top")->position(), Vector3(1, 2, 2));
}

TEST_F(Content, BadTemplatesReportTheFileAndTheKey) {
  struct Case {
    const char* json;
    const char* fragment;
  };
  const Case cases[] = {
      {R"({"components": [{"type": "Nope"}]})", "unknown component type 'Nope'"},
      {R"({"components": [{"fields": {}}]})", "needs its \"type\""},
      {R"({"layer": 40})", "layer"},
      {R"({"components": [{"type": "Health", "fields": {"max": "lots"}}]})", "components[0].fields.max"},
      {R"({"components": [{"type": "Health", "fields": {"model": {"path": "Missing"}}}]})", "no object 'Missing'"},
      {R"({"children": [{"template": "Nowhere"}]})", "no template 'Nowhere'"},
      {R"({"components": [{"type": "Weapon", "fields": {"projectile": {"asset": "../../etc/passwd"}}}]})", "no resource"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    serial::ReadContext ctx("bad.json");
    // The errors are expected here and are read from the context instead of the log.
    ctx.SetLogging(false);
    Scene store("store");
    TemplateLoader::Build(serial::Json::parse(c.json), store, ctx);
    ASSERT_TRUE(ctx.HasErrors());
    bool found = false;
    // The fragment may be in any of the diagnostics, as one mistake can lead to more than one
    // message.
    for (auto& d : ctx.Diagnostics()) found = found || d.Text().find(c.fragment) != std::string::npos;
    EXPECT_TRUE(found) << ctx.Diagnostics().front().Text();
    EXPECT_EQ(ctx.Diagnostics().front().source, "bad.json");
  }
}

// A number out of range (a layer of 2^40) is refused with a line naming the
// key, and the object keeps its default: the built-in one, or the one of the
// template it includes.
TEST_F(Content, AValueOutOfRangeIsRefusedAndTheDefaultKept) {
  Write("resources/Bullet.json", R"({"name": "Bullet", "layer": 8})");
  struct Case {
    const char* json;
    const char* key;
    int layer, max;
    float regen;
  };
  // Layers -1 and 32 lie just outside 0 to 31, 2^40 does not fit an int, and 1e300 is beyond the
  // largest float, about 3.4e38. The included Bullet has layer 8, so that case must keep 8 and not
  // fall back to 0.
  const Case cases[] = {
      {R"({"layer": 1099511627776})", "layer", 0, 10, 0},
      {R"({"layer": -1})", "layer", 0, 10, 0},
      {R"({"layer": 32})", "layer", 0, 10, 0},
      {R"({"template": "Bullet", "layer": 1099511627776})", "layer", 8, 10, 0},
      {R"({"components": [{"type": "Health", "fields": {"max": 1099511627776, "regen": 2}}]})",
       "components[0].fields.max", 0, 10, 2},
      {R"({"components": [{"type": "Health", "fields": {"max": 7, "regen": 1e300}}]})",
       "components[0].fields.regen", 0, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    serial::ReadContext ctx("range.json");
    ctx.SetLogging(false);
    Scene store("store");
    GameObject* go = TemplateLoader::Build(serial::Json::parse(c.json), store, ctx);
    ASSERT_NE(go, nullptr) << "one refused value does not refuse the template";
    ASSERT_EQ(ctx.Diagnostics().size(), 1u);
    // Found at position 0 means the line starts with the source name and then the full key path.
    EXPECT_EQ(ctx.Diagnostics().front().Text().find("range.json: " + std::string(c.key) + ": "), 0u)
        << ctx.Diagnostics().front().Text();
    EXPECT_EQ(go->layer(), c.layer);
    // The cases that test only the layer build no Health, so there is nothing to compare for them.
    if (auto* health = go->GetComponent<Health>()) {
      EXPECT_EQ(health->max, c.max);
      EXPECT_EQ(health->regen, c.regen);
    }
  }
}

// A field the component type does not have is refused by its key alone; the
// fields beside it are still read, and nothing else is reported.
TEST_F(Content, AFieldTheTypeLacksIsRefusedAndTheOthersAreRead) {
  struct Case {
    const char* fields;
    int max;
    std::vector<std::string> errors;  // key paths, in order
  };
  // The first case has no wrong key and shows that valid fields alone report nothing.
  const Case cases[] = {
      {R"({"max": 7})", 7, {}},
      {R"({"maxx": 3, "max": 7})", 7, {"components[0].fields.maxx"}},
      {R"({"max": 7, "lots": 1, "maxx": 3})", 7, {"components[0].fields.lots", "components[0].fields.maxx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    serial::ReadContext ctx("fields.json");
    ctx.SetLogging(false);
    Scene store("store");
    const std::string json = std::string(R"({"components": [{"type": "Health", "fields": )") + c.fields + "}]}";
    GameObject* go = TemplateLoader::Build(serial::Json::parse(json), store, ctx);
    ASSERT_NE(go, nullptr);
    ASSERT_NE(go->GetComponent<Health>(), nullptr);
    EXPECT_EQ(go->GetComponent<Health>()->max, c.max);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(ctx.Diagnostics().size(), c.errors.size());
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
      EXPECT_EQ(ctx.Diagnostics()[i].severity, serial::Severity::Error);
      EXPECT_EQ(ctx.Diagnostics()[i].path, c.errors[i]) << ctx.Diagnostics()[i].Text();
    }
  }
}

TEST_F(Content, ChildTemplatesAreCopiedIn) {
  Write("resources/Spark.json", R"({"name": "Spark", "components": [{"type": "Health", "fields": {"max": 3}}]})");
  Write("resources/Gun.json", R"({"name": "Gun", "children": [{"template": "Spark", "name": "Muzzle", "position": [0, 0, 1]}]})");
  GameObject* gun = Resources::LoadTemplate("Gun");
  ASSERT_NE(gun, nullptr);
  // The name beside "template" replaces the included one: the child is found as Muzzle, not Spark,
  // while its Health still comes from Spark.
  Transform* muzzle = gun->transform().Find("Muzzle");
  ASSERT_NE(muzzle, nullptr);
  EXPECT_EQ(muzzle->gameObject()->GetComponent<Health>()->max, 3);
  EXPECT_EQ(muzzle->localPosition(), Vector3(0, 0, 1));
}

// Inclusion cycles and runaway nesting are refused with the path, not by
// running out of stack.
TEST_F(Content, CyclesAndDeepNestingAreRefusedWithThePath) {
  Write("resources/Self.json", R"({"name": "Self", "children": [{"template": "Self"}]})");
  Write("resources/Ping.json", R"({"name": "Ping", "children": [{"template": "Pong"}]})");
  Write("resources/Pong.json", R"({"name": "Pong", "children": [{"template": "Ping"}]})");
  std::string chain = "{}";
  // Wraps the text from the inside out, so 70 rounds give an object with 70 levels of children
  // below it, past the limit of 64.
  for (int i = 0; i < 70; ++i) chain = R"({"children": [)" + chain + "]}";
  Write("resources/Deep.json", chain);
  // Link0 to Link39 each include the next and Link40 holds the deep chain. No name repeats, so
  // this must be refused for its depth and not as a cycle, with the levels reached through
  // included files.
  for (int i = 0; i < 40; ++i) {
    Write("resources/Link" + std::to_string(i) + ".json",
          R"({"children": [{"template": "Link)" + std::to_string(i + 1) + R"("}, {}]})");
  }
  Write("resources/Link40.json", chain);
  struct Case {
    const char* path;
    const char* fragment;
  };
  const Case cases[] = {
      {"Self", "template 'Self' includes itself: Self -> Self"},
      {"Ping", "template 'Ping' includes itself: Ping -> Pong -> Ping"},
      {"Deep", "nested deeper than 64 levels"},
      {"Link0", "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> errors;
    // LoadTemplate takes no ReadContext, so its errors can only be seen in the log. The line is a
    // view, and emplace_back copies it into a string that outlives the call.
    auto previous = log::SetCaptureSink([&](LogLevel level, std::string_view line, auto*) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    Resources::LoadTemplate(c.path);  // builds without the refused part
    // Restored before the checks, because the sink refers to the errors list of this round, which
    // is gone when the round ends.
    log::SetCaptureSink(previous);
    bool found = false;
    for (const std::string& e : errors) found = found || e.find(c.fragment) != std::string::npos;
    EXPECT_TRUE(found) << (errors.empty() ? "no error" : errors.front());
  }
}

TEST_F(Content, CountedAssetsUnloadWhenTheLastHolderLetsGo) {
  Write("resources/Popup.json", R"({"name": "Popup"})");
  // Loading alone takes no hold; only Acquire raises the count.
  ASSERT_NE(Resources::LoadTemplate("Popup"), nullptr);
  Resources::Acquire("Popup");
  Resources::Acquire("Popup");
  Resources::Release("Popup");
  // One of two holds is left, so the sweep must pass the asset over.
  Resources::UnloadUnusedAssets();
  EXPECT_TRUE(Resources::IsLoaded("Popup"));
  Resources::Release("Popup");
  Resources::Release("Popup");  // one too many: stays at zero
  EXPECT_EQ(Resources::HoldCount("Popup"), 0);
  // Reaching zero does not unload by itself; the asset goes at the next sweep.
  Resources::UnloadUnusedAssets();
  EXPECT_FALSE(Resources::IsLoaded("Popup"));
}

TEST_F(Content, BundleNamesAndAsyncLoads) {
  Write("bundle/Enemies/Enemy2.json", R"({"name": "Enemy2", "layer": 12})");
  // A bundle here is a plain folder, and its entries are named by their path inside it without the
  // extension.
  auto bundle = AssetBundle::LoadFromFile(root_ / "bundle");
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(bundle->Contains("Enemies/Enemy2"));
  // The long project path with its .prefab ending leads to the same entry as the short name.
  EXPECT_TRUE(bundle->Contains("Assets/ResourceBundleAssets/Enemies/Enemy2.prefab"));
  EXPECT_FALSE(bundle->Contains("Enemies/Enemy3"));
  EXPECT_FALSE(bundle->Contains("../resources/Bullet"));
  EXPECT_EQ(AssetBundle::LoadFromFile(root_ / "nothing"), nullptr);

  auto req = bundle->LoadAssetAsync("Enemies/Enemy2");
  // The request finishes on a later step even though the file is local, so callers cannot use the
  // asset right after asking.
  EXPECT_FALSE(req.isDone());
  Step();
  EXPECT_TRUE(req.isDone());
  ASSERT_NE(req.asset(), nullptr);
  EXPECT_EQ(req.asset()->name(), "Enemy2");
}

TEST_F(Content, AddressablesFindTheirCatalogueEntries) {
  Write("addressables.json", R"({"event/halloween": "Events/Halloween"})");
  Write("resources/Events/Halloween.json", R"({"name": "Halloween"})");
  // The catalogue file has just been written, so it has to be read again before its keys can be
  // found.
  Addressables::ReloadCatalogue();
  // An unknown key still gives a handle; the failure shows in its status after the step.
  auto missing = Addressables::LoadAssetAsync({"event/none"});
  auto found = Addressables::LoadAssetAsync({"event/halloween"});
  Step();
  EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(found.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_NE(found.ResultAs<GameObject>(), nullptr);
  // The finished load holds the asset once under its resource name, and releasing the handle gives
  // that hold back.
  EXPECT_EQ(Resources::HoldCount("Events/Halloween"), 1);
  Addressables::Release(found);
  EXPECT_EQ(Resources::HoldCount("Events/Halloween"), 0);
  auto locs = Addressables::LoadResourceLocationsAsync("event/halloween");
  Step();
  EXPECT_EQ(locs.locations().size(), 1u);
  Addressables::ReloadCatalogue();
}

}  // namespace
