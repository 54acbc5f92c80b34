// What the autoplay pilot sees lying on a floor: the markers showing and the
// live mines and spike tiles, read from the sets they keep themselves in. The
// pilot weighs them in order, so they must come in the scene's own order and
// with exactly the members a scan of the scene finds, however they were
// switched on and off on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/RunPilot.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Indicator.h"
#include "run/ProximityMineTrap.h"
#include "run/SpikeTile.h"
#include "support/SceneFixture.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using qv::Indicator;
using qv::ProximityMineTrap;
using qv::SpikeTile;

class PilotSight : public testsupport::SceneTest {
 protected:
  Indicator* Marker(float x, float alpha) {
    GameObject* go = scene().CreateGameObject("Marker");
    go->transform().SetPosition({x, 0.2f, 0});
    go->transform().SetLocalScale({2, 2, 2});
    auto* marker = go->AddComponent<Indicator>();
    marker->landingSprite.Reset(go->AddComponent<platform::SpriteRenderer>());
    marker->landingSprite->color.a = alpha;
    return marker;
  }
  ProximityMineTrap* Mine(float x) {
    GameObject* go = scene().CreateGameObject("Mine");
    go->transform().SetPosition({x, 0, 0});
    return go->AddComponent<ProximityMineTrap>();
  }
  SpikeTile* Spikes(float x) {
    GameObject* go = scene().CreateGameObject("Spikes");
    go->transform().SetPosition({x, 0, 0});
    go->AddComponent<platform::BoxCollider>(Vector3(2, 1, 2));
    return go->AddComponent<SpikeTile>();
  }

  // The markers as a scan of the whole scene reads them.
  std::vector<float> ScannedMarkers() {
    std::vector<float> xs;
    for (const Indicator* m : scene().FindObjectsOfType<Indicator>())
      if (m->landingSprite && m->landingSprite->color.a > 0.1f) xs.push_back(m->transform()->position().x);
    return xs;
  }
  std::vector<float> ScannedHazards() {
    std::vector<float> xs;
    for (const ProximityMineTrap* m : scene().FindObjectsOfType<ProximityMineTrap>())
      if (!m->exploded()) xs.push_back(m->transform()->position().x);
    for (const SpikeTile* s : scene().FindObjectsOfType<SpikeTile>()) xs.push_back(s->transform()->position().x);
    return xs;
  }
  std::vector<float> SeenMarkers() {
    std::vector<qv::app::PilotThreat> seen;
    qv::app::SeenMarkers(scene(), seen);
    std::vector<float> xs;
    for (const auto& t : seen) xs.push_back(t.at.x);
    return xs;
  }
  std::vector<float> SeenHazards() {
    std::vector<qv::app::PilotHazard> seen;
    qv::app::SeenHazards(scene(), seen);
    std::vector<float> xs;
    for (const auto& h : seen) xs.push_back(h.at.x);
    return xs;
  }
};

TEST_F(PilotSight, ReadsTheFloorInTheScenesOrderHoweverThingsWereSwitched) {
  Indicator* first = Marker(1, 1);
  scene().CreateGameObject("Crate");
  ProximityMineTrap* mine = Mine(2);
  SpikeTile* spikes = Spikes(3);
  Indicator* second = Marker(4, 1);
  Marker(5, 0);  // faded out: left switched on for reuse, unseen
  ProximityMineTrap* later = Mine(6);
  Spikes(7);
  Indicator* third = Marker(8, 1);

  const std::vector<float> markers{1, 4, 8};
  const std::vector<float> hazards{2, 6, 3, 7};  // the mines first, then the tiles
  EXPECT_EQ(SeenMarkers(), markers);
  EXPECT_EQ(SeenHazards(), hazards);

  // Switched off and on again, the first of each comes last in the sets but
  // keeps its place on the floor.
  first->gameObject()->SetActive(false);
  first->gameObject()->SetActive(true);
  mine->SetEnabled(false);
  mine->SetEnabled(true);
  spikes->gameObject()->SetActive(false);
  spikes->gameObject()->SetActive(true);
  EXPECT_EQ(SeenMarkers(), markers);
  EXPECT_EQ(SeenHazards(), hazards);
  EXPECT_EQ(SeenMarkers(), ScannedMarkers());
  EXPECT_EQ(SeenHazards(), ScannedHazards());

  // Put away, or gone: no longer there, from the moment it goes.
  second->SetActive(false);
  scene().Destroy(later->gameObject());
  EXPECT_EQ(SeenMarkers(), (std::vector<float>{1, 8}));
  EXPECT_EQ(SeenHazards(), (std::vector<float>{2, 3, 7}));
  EXPECT_EQ(SeenHazards(), ScannedHazards());
  Step();
  scene().Destroy(third);  // the marker alone, its object stays
  EXPECT_EQ(SeenMarkers(), (std::vector<float>{1}));
  Step();
  EXPECT_EQ(SeenMarkers(), ScannedMarkers());
  EXPECT_EQ(SeenHazards(), ScannedHazards());

  // Taken out again, it is back where its object sits.
  second->SetActive(true);
  EXPECT_EQ(SeenMarkers(), (std::vector<float>{1, 4}));
  EXPECT_EQ(SeenMarkers(), ScannedMarkers());
}

TEST_F(PilotSight, AMarkersReachAndATilesSquareAreWhatThePilotKeepsClearOf) {
  Marker(0, 1)->transform()->SetLocalScale({3, 3, 3});  // drawn twice its reach across
  ProximityMineTrap* mine = Mine(10);
  mine->explosionRadius = 2.5f;
  Spikes(20);
  std::vector<qv::app::PilotThreat> markers;
  qv::app::SeenMarkers(scene(), markers);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_FLOAT_EQ(markers[0].radius, 1.5f);
  EXPECT_EQ(markers[0].velocity.x, 0);
  std::vector<qv::app::PilotHazard> hazards{{{99, 0, 0}, 9}};  // stale: replaced
  qv::app::SeenHazards(scene(), hazards);
  ASSERT_EQ(hazards.size(), 2u);
  EXPECT_FLOAT_EQ(hazards[0].radius, 2.5f);
  EXPECT_FLOAT_EQ(hazards[1].radius, 1.2f);  // half its 2 m square, and a margin
}

}  // namespace
