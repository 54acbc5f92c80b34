#pragma once
// Base of the interactive widgets: the interactable flag (with the canvas
// groups above it), the visual state (0 normal, 1 highlighted, 2 pressed,
// 3 disabled) and the colour tint of its target graphic by state.
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Own flag and every canvas group above it.
  bool IsInteractable() const;
  int currentSelectionState() const { return pointer_->state; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  template <class V>
  void Fields(V& v) {
    v("interactable", interactable_);
    v("transition", transition);
    v("targetGraphic", targetGraphic);
  }

  bool isPointerInside() const { return pointer_->inside; }
  bool isPointerDown() const { return pointer_->down; }

 protected:
  Selectable() = default;

  // Shows a state; the smart controls add their own behaviour around it.
  virtual void DoStateTransition(int state, bool instant);
  void EvaluateAndTransition(bool instant = false);
  int ComputeState() const;

 private:
  bool interactable_ = true;
  struct PointerState {
    bool inside = false;
    bool down = false;
    int state = Normal;
  };
  Fresh<PointerState> pointer_;
};

}  // namespace platform
