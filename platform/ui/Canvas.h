#pragma once
// Root of a UI tree. The canvas object's rectangle is the screen divided by the
// scale factor.
//
// - Screen-space overlay (and screen-space camera without a camera): the
//   Transform maps canvas units to screen pixels, so the world space of a UI
//   element is screen pixels with the origin bottom-left, the same space as
//   Input's pointer positions.
// - Screen-space camera: the canvas faces its camera at planeDistance and fills
//   the camera's view there; element positions are world units.
// - World space: the canvas object is placed like any other object; its size
//   is its authored sizeDelta in canvas units and its scale maps them to world
//   units. Drawn by every camera whose culling mask holds its layer.
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Camera;
class Scene;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  PLATFORM_COMPONENT(Canvas)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  int sortingOrder = 0;
  // Screen-space camera: distance of the canvas plane in front of the camera.
  float planeDistance = 100;
  // When set (non-zero), the scale factor follows the screen: the width ratio,
  // the height ratio, or a blend of their logarithms (matchWidthOrHeight 0..1).
  Vector2 referenceResolution;
  float matchWidthOrHeight = 0;

  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s);
  // Canvas size in canvas units.
  Vector2 size() const;
  RectTransform* rectTransform() const;

  void Awake() override;
  // Switched on, the canvas lays out again on its next pass.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
  // Sizes the root from the screen, runs the layout and places every element.
  // The layout pass is skipped while nothing under the canvas changed since
  // the last one.
  void UpdateLayout();
  // How many layout passes this canvas ran (tests and benchmarks count them).
  uint64_t layoutPasses() const { return layoutPasses_; }

  // Every active canvas of the current engine's scenes, updated now.
  static void ForceUpdateCanvases();
  static std::vector<Canvas*> AllCanvases();
  static void AllCanvases(std::vector<Canvas*>& out);

  // Whether the canvas is drawn over the screen in pixels (no camera involved).
  bool isOverlay() const;
  // The camera that shows a camera or world canvas: worldCamera, else the main
  // camera. Null for overlay canvases.
  Camera* eventCamera() const;
  // The canvas at the top of the object's hierarchy (nested canvases belong to it).
  static Canvas* RootOf(const GameObject* go);

  // Screen pixel to a local point of a rectangle: straight for an overlay
  // canvas, through `camera` (the rectangle's canvas camera when null)
  // onto the rectangle's plane otherwise. False when the ray misses the plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 Vector2& local);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 const Camera* camera, Vector2& local);
  // Screen pixel to the canvas plane in world space (through the canvas's
  // camera unless it is an overlay). False when the ray misses the plane.
  bool ScreenToWorld(Vector2 screen, Vector3& world) const;
  Vector3 ScreenToWorld(Vector2 screen) const;

  template <class V>
  void Fields(V& v) {
    v("renderMode", renderMode);
    v("sortingOrder", sortingOrder);
    v("planeDistance", planeDistance);
    v("worldCamera", worldCamera);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
  }

 private:
  // The canvas's own rectangle and the nearest canvas above it (inactive ones
  // too), kept until the scenes' structure changes.
  struct Lookups {
    uint64_t version = 0;
    RectTransform* rect = nullptr;
    Canvas* above = nullptr;
  };
  const Lookups& lookups() const;

  float scaleFactor_ = 1;
  uint64_t layoutPasses_ = 0;
  mutable Lookups lookups_;
};

// Alpha, interactivity and raycast blocking for a subtree.
class CanvasGroup : public Component {
  PLATFORM_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Products over the groups from an object up to the first ignoring parents.
  static float EffectiveAlpha(const GameObject* go);
  static bool Interactable(const GameObject* go);
  static bool BlocksRaycasts(const GameObject* go);

  template <class V>
  void Fields(V& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }
};

// Lets a canvas take pointer hits; switched off, the whole canvas lets every
// press through. A canvas without one takes hits.
class GraphicRaycaster : public Component {
  PLATFORM_COMPONENT(GraphicRaycaster)
 public:
  static bool CanvasTakesHits(const Canvas& canvas);
};

// Clips hits (and drawing) of the subtree to its rectangle.
class RectMask2D : public Component {
  PLATFORM_COMPONENT(RectMask2D)
 public:
  // Whether a world point lies inside every mask above the object.
  static bool PassesMasks(const GameObject* go, Vector2 world);
  static bool PassesMasks3D(const GameObject* go, Vector3 world);
};

// Makes a UI object: a RectTransform under `parent` (a canvas or element).
GameObject* CreateUIObject(Scene& scene, const std::string& name, Transform* parent);

}  // namespace platform
