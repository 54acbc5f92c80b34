#pragma once
// The menu tutorials' highlight: darkening images around a see-through area
// that fade in and out together. While shown, the images that catch input
// block every tap except those through the see-through area, so only the
// control under it can be pressed. The shapes size the area.
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "toolkit/Event.h"
#include "toolkit/TypedEvents.h"

namespace qv {

// One control a tutorial can point at: its focus is the control's rectangle
// times the multiplier.
struct TutorialFocusTarget {
  platform::Ref<platform::RectTransform> targetTransform;
  float sizeMultipllier = 1;

  platform::Vector2 FocusSize() const;

  template <class V>
  void Fields(V& v) {
    v("targetTransform", targetTransform);
    v("sizeMultipllier", sizeMultipllier);
  }
};

class TutorialFocus : public platform::Component {
  PLATFORM_COMPONENT(TutorialFocus)

 public:
  enum class FocusState : int { Hidden = 0, FadeIn = 1, Visible = 2, FadeOut = 3 };
  enum class FocusEvents : int { Fire = 0, DontFire = 1 };

  std::vector<platform::Ref<platform::Image>> listImages;
  std::vector<platform::Ref<platform::Image>> listBlocks;
  platform::Ref<platform::RectTransform> rectTransform;
  float maxOpacity = 0.2f;
  float fadeInDuration = 0.25f;
  float fadeOutDuration = 0.25f;
  float fadeCurrent = 0;
  FocusState currentState = FocusState::Hidden;
  ActionEvent onShow;
  ActionEvent onShown;
  ActionEvent onHide;
  ActionEvent onHidden;
  platform::Ref<platform::Transform> target;

  template <class V>
  void Fields(V& v) {
    v("listImages", listImages);
    v("listBlocks", listBlocks);
    v("rectTransform", rectTransform);
    v("maxOpacity", maxOpacity);
    v("fadeInDuration", fadeInDuration);
    v("fadeOutDuration", fadeOutDuration);
  }

  virtual void UpdateSize() {}

  void Show(platform::Vector3 position);
  void SetPosition(platform::Vector3 position);
  void SetPosition(platform::Transform* follow);
  void ShowImmediately(FocusEvents fireOnShown);
  void Hide();
  void HideImmediately(FocusEvents fireOnHidden);
  void DebugShowImmediately() { ShowImmediately(FocusEvents::Fire); }
  void DebugHideImmediately() { HideImmediately(FocusEvents::Fire); }
  void SetBlocking(bool blocking);
  void ChangeState(FocusState state) { currentState = state; }
  FocusState CurrentState() const { return currentState; }
  bool IsVisible() const { return currentState != FocusState::Hidden; }
  // An authoring aid: the own rectangle, the images below as the darkening
  // ones and those that take taps as the blocking ones.
  void GetRequiredComponents();

  void Update() override;

 protected:
  // Activates, blocks and starts the fade-in (once while it fades in).
  void BeginShow();
  void FinishFadeIn();
  void FinishFadeOut();
  void ApplyOpacity();
};

class TutorialFocusCircle : public TutorialFocus {
  PLATFORM_COMPONENT(TutorialFocusCircle)

 public:
  float radius = 0;

  template <class V>
  void Fields(V& v) {
    TutorialFocus::Fields(v);
    v("radius", radius);
  }

  void SetSize(float r) { radius = r; }
  void UpdateSize() override;
};

class TutorialFocusRoundedRect : public TutorialFocus {
  PLATFORM_COMPONENT(TutorialFocusRoundedRect)

 public:
  platform::Vector2 size{0, 0};

  template <class V>
  void Fields(V& v) {
    TutorialFocus::Fields(v);
    v("size", size);
  }

  using TutorialFocus::Show;
  // Follows `follow`, placed on it at once.
  void Show(platform::Transform* follow, platform::Vector2 focusSize);
  void Show(platform::Vector3 position, platform::Vector2 focusSize);
  void SetSize(platform::Vector2 s) { size = s; }
  void SetSize(float width, float height) { size = {width, height}; }
  void SetSize(float side) { size = {side, side}; }
  void SetWidth(float width) { size.x = width; }
  void SetHeight(float height) { size.y = height; }
  void UpdateSize() override;
};

// On the see-through image: taps on pixels fainter than the threshold fall
// through to the control underneath.
class TutorialFocusArea : public platform::Component {
  PLATFORM_COMPONENT(TutorialFocusArea)

 public:
  float AlphaThreshold = 0.1f;

  template <class V>
  void Fields(V& v) {
    v("AlphaThreshold", AlphaThreshold);
  }

  void Awake() override;
};

}  // namespace qv
