#pragma once
// Buttons and toggles that ignore repeated taps. The guard runs on unscaled
// (real) time: on the scaled clock a guard set while the time scale is 0 (the
// pause menu, the upgrade choice, the revive popup) would never run out, and
// the button would take one tap and then stay blocked until the run resumed.
#include "platform/scene/Fresh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "toolkit/TypedEvents.h"

namespace qv {

enum class BlockResult { Succeeded = 0, Failed = 1 };

class SmartCore {
 public:
  bool useEvents = false;
  float delayInteraction = 0.5f;  // seconds
  platform::Fresh<float> blockUntil;  // unscaled engine time; a copy is not blocked
  ActionEvent onNormal, onHighlighted, onPressed, onDisabled;
  ColorEvent onColorTint;

  virtual ~SmartCore() = default;
  // True when not interactable, or when a tap within the delay is refused.
  virtual bool IsBlockingInteraction(bool isInteractable);
  virtual BlockResult BlockInteraction(float length);
  virtual void ResetInteraction();
  virtual void DoStateTransition(int state, bool instant);
  void HandleTint(platform::Selectable::Transition transition, const platform::ColorBlock& colors,
                  int state);

  static float Clock();

  template <class V>
  void Fields(V& v) {
    v("useEvents", useEvents);
    v("delayInteraction", delayInteraction);
    v("onNormal", onNormal);
    v("onHighlighted", onHighlighted);
    v("onPressed", onPressed);
    v("onDisabled", onDisabled);
    v("onColorTint", onColorTint);
  }
};

class SmartButton : public platform::Button {
  PLATFORM_COMPONENT(SmartButton)
 public:
  SmartCore core;

  void OnPointerClick(platform::PointerEventData& e) override;
  BlockResult BlockInteraction(float length) { return core.BlockInteraction(length); }

  template <class V>
  void Fields(V& v) {
    Button::Fields(v);
    core.Fields(v);
  }

 protected:
  void DoStateTransition(int state, bool instant) override;
};

class SmartToggle : public platform::Toggle {
  PLATFORM_COMPONENT(SmartToggle)
 public:
  SmartCore core;

  void OnPointerClick(platform::PointerEventData& e) override;

  template <class V>
  void Fields(V& v) {
    Toggle::Fields(v);
    core.Fields(v);
  }

 protected:
  void DoStateTransition(int state, bool instant) override;
};

// Repeats clicks while held, faster and faster down to a minimum interval.
class SmartButtonHoldable : public SmartButton {
  PLATFORM_COMPONENT(SmartButtonHoldable)
 public:
  float triggerInterval = 0.2f;
  float intervalDecrease = 0.05f;
  float triggerMinimumInterval = 0.02f;
  float lastTrigger = 0;
  float currentInterval = 0.2f;
  bool isPressing = false;
  bool isFirstPressDone = false;

  void Awake() override;
  void Update() override;
  void ResetState();
  void OnPointerDown(platform::PointerEventData& e) override;
  void OnPointerUp(platform::PointerEventData& e) override;
  void OnPointerExit(platform::PointerEventData& e) override;
  void OnPointerClick(platform::PointerEventData& e) override;

 private:
  int pressingPointer_ = 0;
  bool hasPointer_ = false;
};

}  // namespace qv
