#pragma once
// A switch with an on graphic, optionally one of a group where at most one is
// on (exactly one unless the group allows switching all off).
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  PLATFORM_COMPONENT(Toggle)
 public:
  Toggle() = default;
  Toggle(const Toggle&) = default;
  ~Toggle() override;

  UIEvent<bool> onValueChanged;
  Ref<Graphic> graphic;  // shown while on

  bool isOn() const { return isOn_; }
  // Sets the value, raising onValueChanged when it changes.
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

  template <class V>
  void Fields(V& v) {
    Selectable::Fields(v);
    v("isOn", isOn_);
    v("group", group_);
    v("graphic", graphic);
    v("onValueChanged", onValueChanged);
  }

  void Start() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void InternalToggle();

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
  PLATFORM_COMPONENT(ToggleGroup)
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Switches every other toggle off.
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Without allowSwitchOff, one toggle is on once there are any.
  void EnsureValidState();
  template <class V>
  void Fields(V& v) {
    v("allowSwitchOff", allowSwitchOff);
  }
  std::vector<Toggle*> toggles() const;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace platform
