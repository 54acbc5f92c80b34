#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "toolkit/BuildInfoRuntime.h"
#include "toolkit/DevLog.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/UtilityExtensions.h"

using namespace platform;
using qv::UtilityExtensions;
using testsupport::SceneTest;

namespace {

std::vector<std::string> gOrder;

struct Notified : Component {
  PLATFORM_COMPONENT(Notified)
 public:
  int notes = 0;
  void OnDisable() override { gOrder.push_back("off:" + objectName()); }
  bool ReceiveMessage(std::string_view name, const std::any&) override {
    if (name != "OnChildrenDestroyed") return false;
    ++notes;
    gOrder.push_back("note:" + objectName());
    return true;
  }
};

class Helpers : public SceneTest {
 protected:
  Helpers() { gOrder.clear(); }
};

TEST_F(Helpers, DestroyChildrenGoesLastFirstThenNotifiesUpwards) {
  GameObject* top = scene().CreateGameObject("top");
  GameObject* p = scene().CreateGameObject("p", &top->transform());
  auto* topNote = top->AddComponent<Notified>();
  auto* pNote = p->AddComponent<Notified>();
  std::vector<Ref<GameObject>> kids;
  for (const char* n : {"A", "B", "C"}) {
    GameObject* k = scene().CreateGameObject(n, &p->transform());
    k->AddComponent<Notified>();
    kids.emplace_back(k);
  }
  UtilityExtensions::DestroyChildren(pNote);
  EXPECT_EQ(gOrder, (std::vector<std::string>{"off:C", "off:B", "off:A", "note:p", "note:top"}));
  for (auto& k : kids) EXPECT_FALSE(k->activeSelf());
  EXPECT_TRUE(kids[0]);  // deferred: gone after the frame
  Step();
  for (auto& k : kids) EXPECT_FALSE(k);
  EXPECT_EQ(topNote->notes, 1);
}

TEST_F(Helpers, DestroyChildrenOfAGoneComponentOnlyLogs) {
  GameObject* p = scene().CreateGameObject("p");
  Ref<Component> gone(p->AddComponent<Notified>());
  scene().Destroy(gone.get(), true);
  gOrder.clear();
  std::vector<std::string> infos;
  qv::DevLog::SetInfoHookForTesting([&](const Object*, const std::string& m) { infos.push_back(m); });
  UtilityExtensions::DestroyChildren(gone);
  qv::DevLog::SetInfoHookForTesting(nullptr);
  EXPECT_EQ(infos, std::vector<std::string>{"[GATERUN] Behaviour null, cannot release children"});
  EXPECT_TRUE(gOrder.empty());
}

TEST_F(Helpers, SetParentResetsThePoseAndSetsOnlyItsOwnLayer) {
  GameObject* parent = scene().CreateGameObject("parent");
  parent->transform().SetPosition({3, 4, 5});
  GameObject* node = scene().CreateGameObject("node");
  node->transform().SetPosition({9, 9, 9});
  node->transform().SetLocalScale({2, 2, 2});
  GameObject* child = scene().CreateGameObject("child", &node->transform());
  child->SetLayer(7);
  UtilityExtensions::SetParent(node, &parent->transform(), 5);
  EXPECT_EQ(node->transform().parent(), &parent->transform());
  EXPECT_EQ(node->transform().localPosition(), Vector3::zero());
  EXPECT_EQ(node->transform().localScale(), Vector3::one());
  EXPECT_EQ(node->layer(), 5);
  EXPECT_EQ(child->layer(), 7);

  GameObject* copy = UtilityExtensions::Instantiate(*node, &parent->transform(), 3, {1, 0, 0});
  EXPECT_EQ(copy->transform().position(), Vector3(4, 4, 5));
  EXPECT_EQ(copy->layer(), 3);
}

TEST_F(Helpers, GetComponentSmartLooksAgainOnceTheCachedOneIsGone) {
  GameObject* go = scene().CreateGameObject("go");
  Ref<Notified> cache;
  auto* first = UtilityExtensions::GetComponentSmart<Notified>(go, cache, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(UtilityExtensions::GetComponentSmart<Notified>(go, cache, false), first);
  scene().Destroy(first, true);
  EXPECT_EQ(UtilityExtensions::GetComponentSmart<Notified>(go, cache, false), nullptr);
  auto* second = UtilityExtensions::GetComponentSmart<Notified>(go, cache, true);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(cache.get(), second);
}

TEST(LayerMasks, LayerThirtyOneIsNeverInAMaskButIsContained) {
  for (int layer = 0; layer < 32; ++layer) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(UtilityExtensions::IsInLayerMask(-1, layer), layer < 31);
    EXPECT_TRUE(qv::EngineExtensions::Contains(-1, layer));
  }
  EXPECT_FALSE(UtilityExtensions::IsInLayerMask(1 << 12, 11));
  EXPECT_FALSE(qv::EngineExtensions::Contains(1 << 12, 11));
}

TEST_F(Helpers, LookHelpersTurnAboutOneAxis) {
  GameObject* go = scene().CreateGameObject("go");
  UtilityExtensions::LookAtHorizontal(&go->transform(), Vector3(5, 10, 0));
  EXPECT_EQ(go->transform().forward(), Vector3::right());
  UtilityExtensions::LookAt2D(&go->transform(), Vector3(-3, 0, 0));
  EXPECT_EQ(go->transform().up(), Vector3::left());
  EXPECT_EQ(go->transform().forward(), Vector3::forward());
  EXPECT_EQ(qv::EngineExtensions::GetDirectionTo(Vector3(1, 1, 1), Vector3(1, 1, 1)), Vector3::zero());
}

TEST_F(Helpers, OrphanLeavesItsParentKeepingItsPlace) {
  GameObject* p = scene().CreateGameObject("p");
  p->transform().SetPosition({1, 2, 3});
  GameObject* c = scene().CreateGameObject("c", &p->transform());
  c->AddComponent<qv::Orphan>();
  EXPECT_EQ(c->transform().parent(), nullptr);
  EXPECT_EQ(c->transform().position(), Vector3(1, 2, 3));
}

TEST(BuildInfo, DescribesTheBuild) {
  qv::BuildInfoRuntime unset;
  EXPECT_EQ(unset.GetBuildInfoString(), "Build info not set.");
  qv::BuildInfoRuntime info;
  info.isDataSet = true;
  info.gitCommitHash = "1a2b3c4d5e6f";
  std::string prefix = qv::BuildInfoRuntime::GetOSString() + qv::BuildInfoRuntime::GetSDKLevel() +
                       "-" + qv::BuildInfoRuntime::DeviceModel() + "-";
  EXPECT_EQ(info.GetBuildInfoString(), prefix + "1a2b3c4d");
  info.gitCommitHash = "abcdef";
  EXPECT_EQ(info.GetBuildInfoString(), prefix + "abcdef");

  int loads = 0;
  qv::BuildInfoRuntime::SetLoaderForTesting([&]() -> std::unique_ptr<qv::BuildInfoRuntime> {
    ++loads;
    return nullptr;
  });
  EXPECT_EQ(qv::BuildInfoRuntime::BuildInfoString(), "N/A");
  EXPECT_EQ(qv::BuildInfoRuntime::BuildInfoString(), "N/A");
  EXPECT_EQ(loads, 2);  // a missing resource is looked for again
  qv::BuildInfoRuntime::ResetInstanceForTesting();
}

}  // namespace

#include "toolkit/UI_BuildInfo.h"

namespace {

TEST_F(Helpers, BuildInfoLabelShowsTheDescriptionAtStart) {
  GameObject* go = scene().CreateGameObject("label");
  auto* text = go->AddComponent<qv::SetTextEvent>();
  text->stringFormat = "Build {0}";
  std::string shown;
  text->onTextChange.AddListener([&](const std::string& s) { shown = s; });
  qv::BuildInfoRuntime info;
  auto* ui = go->AddComponent<qv::UI_BuildInfo>();
  ui->buildInfo = &info;
  ui->setText = text;
  Step();
  EXPECT_EQ(shown, "Build Build info not set.");
}

}  // namespace
