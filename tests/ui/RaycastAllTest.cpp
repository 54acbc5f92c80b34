// The pointer's UI hit list: walking each canvas once from its kept walk order,
// handing rectangles down and keeping each element's inverse matrix while its
// transform stands, must answer exactly as asking every graphic up its parents
// does, over overlay, camera, world and nested canvases while the UI changes
// between frames and elements turn between casts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;

// Every graphic asked on its own: its groups, rectangle and masks up its parents.
std::vector<RaycastResult> AskEachGraphic(Vector2 screen) {
  std::vector<RaycastResult> hits;
  for (Canvas* canvas : Canvas::AllCanvases()) {
    Transform* p = canvas->transform()->parent();
    if (p && p->gameObject()->GetComponentInParent<Canvas>()) continue;
    if (!GraphicRaycaster::CanvasTakesHits(*canvas)) continue;
    bool overlay = canvas->isOverlay();
    Vector3 onPlane;
    if (!overlay && !canvas->ScreenToWorld(screen, onPlane)) continue;
    float distance = 0;
    if (const Camera* cam = overlay ? nullptr : canvas->eventCamera())
      distance = Vector3::Distance(cam->transform()->position(), onPlane);
    std::vector<Graphic*> graphics;
    EventSystem::CollectGraphics(*canvas, graphics);
    for (size_t i = 0; i < graphics.size(); ++i) {
      Graphic* g = graphics[i];
      GameObject* go = g->gameObject();
      if (!g->raycastTarget || !CanvasGroup::BlocksRaycasts(go)) continue;
      RectTransform* rt = go->GetComponent<RectTransform>();
      if (!rt) continue;
      Vector2 local = overlay ? rt->WorldToLocal(screen) : rt->WorldToLocal3D(onPlane);
      if (!rt->rect().Contains(local)) continue;
      bool masked = overlay ? RectMask2D::PassesMasks(go, screen)
                            : RectMask2D::PassesMasks3D(go, onPlane);
      if (!masked || !g->HitTest(local)) continue;
      hits.push_back({go, g, canvas->sortingOrder, static_cast<int>(i), overlay, distance});
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (!a.overlay && a.distance != b.distance) return a.distance < b.distance;
    return a.depth > b.depth;
  });
  return hits;
}

class RaycastAllTest : public uitest::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    camera_ = AddMainCamera();
  }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <class T>
  T* Pick(std::vector<T*>& v) {
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)];
  }

  // A tree of elements under root: stretched and pinned anchors, turned and
  // scaled ones, a few plain objects without a rectangle in between, images,
  // canvas groups, masks and texts.
  void Grow(Transform* root, int count, float extent) {
    std::vector<Transform*> parents{root};
    for (int i = 0; i < count; ++i) {
      Transform* parent = Pick(parents);
      std::string name = "E" + std::to_string(elements_.size());
      if (Chance(0.08)) {
        parents.push_back(&scene().CreateGameObject(name, parent)->transform());
        continue;
      }
      RectTransform* rt = Element(name, {Uniform(10, extent), Uniform(10, extent)}, parent);
      if (Chance(0.3)) {
        float x = Uniform(0, 0.6f), y = Uniform(0, 0.6f);
        rt->SetAnchors({x, y}, {x + Uniform(0, 0.4f), y + Uniform(0, 0.4f)});
      } else {
        Vector2 a{Uniform(0, 1), Uniform(0, 1)};
        rt->SetAnchors(a, a);
      }
      rt->SetPivot({Uniform(0, 1), Uniform(0, 1)});
      rt->SetAnchoredPosition({Uniform(-extent, extent) * 0.3f, Uniform(-extent, extent) * 0.3f});
      if (Chance(0.15)) rt->transform()->SetLocalEulerAngles({0, 0, Uniform(-40, 40)});
      if (Chance(0.15)) rt->transform()->SetLocalScale({Uniform(0.5f, 1.5f), Uniform(0.5f, 1.5f), 1});
      GameObject* go = rt->gameObject();
      if (Chance(0.75)) images_.push_back(go->AddComponent<Image>());
      else if (Chance(0.5)) go->AddComponent<Text>()->text = name;
      if (Chance(0.15)) groups_.push_back(go->AddComponent<CanvasGroup>());
      if (Chance(0.06)) go->AddComponent<RectMask2D>();
      elements_.push_back(go);
      parents.push_back(rt->transform());
    }
  }

  // What changes between frames: switched objects, images and groups, group
  // settings, moves to another parent or place among siblings, sizes, images
  // added, and destroys.
  // Without structure: only switches, settings and turns, which the kept walk
  // order must read live.
  void Change(bool structure = true) {
    if (!structure) {
      for (GameObject* go : elements_)
        if (!go->activeSelf() && Chance(0.5)) go->SetActive(true);
      // Turned and shifted by their transforms, with no layout pass after.
      for (int i = 0; i < 6; ++i) {
        Transform& t = Pick(elements_)->transform();
        t.SetLocalEulerAngles({0, 0, Uniform(-40, 40)});
        t.SetLocalPosition(t.localPosition() + Vector3{Uniform(-20, 20), Uniform(-20, 20), 0});
      }
    }
    for (int i = 0; i < 12; ++i) {
      switch (std::uniform_int_distribution<int>(0, structure ? 10 : 3)(rng_)) {
        case 0: {
          GameObject* go = Pick(elements_);
          go->SetActive(!go->activeSelf());
          break;
        }
        case 1: {
          Image* img = Pick(images_);
          img->SetEnabled(!img->enabled());
          break;
        }
        case 2:
          Pick(images_)->raycastTarget ^= true;
          break;
        case 3: {
          CanvasGroup* g = Pick(groups_);
          g->blocksRaycasts ^= true;
          if (Chance(0.5)) g->ignoreParentGroups ^= true;
          if (Chance(0.3)) g->SetEnabled(!g->enabled());
          break;
        }
        case 4: {
          GameObject* child = Pick(elements_);
          GameObject* parent = Pick(elements_);
          bool loop = false;
          for (Transform* t = &parent->transform(); t; t = t->parent())
            loop = loop || t == &child->transform();
          if (!loop) child->transform().SetParent(&parent->transform(), Chance(0.5));
          break;
        }
        case 5:
          GetRect(Pick(elements_))->SetSizeDelta({Uniform(5, 300), Uniform(5, 300)});
          break;
        case 6:
          if (Chance(0.3)) {
            Image* img = Pick(images_);
            images_.erase(std::find(images_.begin(), images_.end(), img));
            scene().Destroy(img);
          }
          break;
        case 7:
          if (Chance(0.2)) DestroyElement(Pick(elements_));
          break;
        case 8:
          if (Chance(0.2)) raycasters_[i % raycasters_.size()]->SetEnabled(Chance(0.7));
          break;
        case 9:
          Pick(elements_)->transform().SetSiblingIndex(
              std::uniform_int_distribution<int>(0, 3)(rng_));
          break;
        case 10:
          images_.push_back(Pick(elements_)->AddComponent<Image>());
          break;
      }
    }
  }

  // Destroys an element with its subtree, which leaves the lists at once.
  void DestroyElement(GameObject* go) {
    auto inside = [go](const GameObject* o) {
      for (const Transform* t = &o->transform(); t; t = t->parent())
        if (t == &go->transform()) return true;
      return false;
    };
    std::erase_if(elements_, inside);
    std::erase_if(images_, [&](Image* i) { return inside(i->gameObject()); });
    std::erase_if(groups_, [&](CanvasGroup* g) { return inside(g->gameObject()); });
    scene().Destroy(go);
  }

  Camera* camera_ = nullptr;
  std::mt19937 rng_{2026};
  std::vector<GameObject*> elements_;
  std::vector<Image*> images_;
  std::vector<CanvasGroup*> groups_;
  std::vector<GraphicRaycaster*> raycasters_;
};

TEST_F(RaycastAllTest, HitsAreThoseOfAskingEveryGraphicUpItsParents) {
  // Overlays: the fixture's, one drawn above it sitting inside an object with
  // a canvas group, and a nested canvas inside the first.
  raycasters_.push_back(canvasGo_->AddComponent<GraphicRaycaster>());
  Grow(&canvasGo_->transform(), 60, 300);
  GameObject* holder = scene().CreateGameObject("Holder");
  groups_.push_back(holder->AddComponent<CanvasGroup>());
  GameObject* top = scene().CreateGameObject("Top", &holder->transform());
  top->AddComponent<Canvas>()->sortingOrder = 2;
  raycasters_.push_back(top->AddComponent<GraphicRaycaster>());
  Grow(&top->transform(), 40, 250);
  GameObject* nested = CreateUIObject(scene(), "Nested", &canvasGo_->transform());
  nested->AddComponent<Canvas>()->sortingOrder = 5;
  GetRect(nested)->SetSizeDelta({200, 300});
  Grow(&nested->transform(), 20, 150);
  // A canvas through the camera, and a turned world canvas nearer to it.
  GameObject* camGo = scene().CreateGameObject("CameraCanvas");
  auto* camCanvas = camGo->AddComponent<Canvas>();
  camCanvas->renderMode = RenderMode::ScreenSpaceCamera;
  camCanvas->worldCamera = camera_;
  camCanvas->planeDistance = 12;
  Grow(&camGo->transform(), 40, 200);
  GameObject* worldGo = scene().CreateGameObject("WorldCanvas");
  auto* worldCanvas = worldGo->AddComponent<Canvas>();
  worldCanvas->renderMode = RenderMode::WorldSpace;
  worldCanvas->worldCamera = camera_;
  GetRect(worldGo)->SetSizeDelta({400, 400});
  worldGo->transform().SetPosition({0.5f, 0, -2});
  worldGo->transform().SetLocalEulerAngles({10, 25, 5});
  worldGo->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  raycasters_.push_back(worldGo->AddComponent<GraphicRaycaster>());
  Grow(&worldGo->transform(), 40, 200);

  size_t hitsCompared = 0, pointsWithSeveral = 0, kinds[2] = {0, 0};
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Layout();
    for (int i = 0; i < 300; ++i) {
      if (i == 150) Change(false);
      Vector2 screen{Uniform(-20, 420), Uniform(-20, 820)};
      std::vector<RaycastResult> got = EventSystem::RaycastAll(screen);
      std::vector<RaycastResult> want = AskEachGraphic(screen);
      ASSERT_EQ(got.size(), want.size()) << screen.x << "," << screen.y;
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].gameObject, want[k].gameObject);
        EXPECT_EQ(got[k].graphic, want[k].graphic);
        EXPECT_EQ(got[k].sortingOrder, want[k].sortingOrder);
        EXPECT_EQ(got[k].depth, want[k].depth);
        EXPECT_EQ(got[k].overlay, want[k].overlay);
        EXPECT_EQ(got[k].distance, want[k].distance);
        ++kinds[got[k].overlay ? 0 : 1];
      }
      hitsCompared += got.size();
      pointsWithSeveral += got.size() > 1;
    }
    Change();
    if (round % 3 == 2) Step();  // the destroyed ones go
  }
  // The scene must give the comparison something to bite on.
  EXPECT_GT(hitsCompared, 3000u);
  EXPECT_GT(pointsWithSeveral, 500u);
  EXPECT_GT(kinds[0], 500u) << "overlay hits";
  EXPECT_GT(kinds[1], 200u) << "camera and world canvas hits";
}

}  // namespace
