#pragma once
// Root of a UI tree. The canvas object's rectangle is the screen divided by the
// scale factor; its Transform maps canvas units to screen pixels, so the world
// space of a UI element is screen pixels with the origin bottom-left, the same
// space as Input's pointer positions.
#include <vector>

#include "platform/math/Vector3.h"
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
  // Sizes the root from the screen, runs the layout and places every element.
  void UpdateLayout();

  // Every active canvas of the current engine's scenes, updated now.
  static void ForceUpdateCanvases();
  static std::vector<Canvas*> AllCanvases();

  // Screen pixel to a local point of a rectangle on this canvas.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 Vector2& local);
  // Screen pixel to the canvas plane in world space.
  Vector3 ScreenToWorld(Vector2 screen) const;

  template <class V>
  void Fields(V& v) {
    v("renderMode", renderMode);
    v("sortingOrder", sortingOrder);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
  }

 private:
  float scaleFactor_ = 1;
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
};

// Makes a UI object: a RectTransform under `parent` (a canvas or element).
GameObject* CreateUIObject(Scene& scene, const std::string& name, Transform* parent);

}  // namespace platform
