#include "platform/ui/Toggle.h"

#include <algorithm>

namespace platform {

Toggle::~Toggle() = default;

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = g;
  if (g) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::Start() {
  if (ToggleGroup* g = group_.get()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this, false);
    g->EnsureValidState();
  }
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* g = group_.get();
  // The last one on in a group that needs one stays on.
  if (!value && g && !g->allowSwitchOff && isActiveAndEnabled()) {
    bool otherOn = false;
    for (Toggle* t : g->ActiveToggles())
      if (t != this) otherOn = true;
    if (!otherOn) return;
  }
  isOn_ = value;
  if (value && g) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::InternalToggle() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) { InternalToggle(); }

// --- ToggleGroup ----------------------------------------------------------------

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.get()) out.push_back(t);
  return out;
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (!t) return;
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  for (Toggle* t : toggles()) {
    if (t == on || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn_) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->Set(false, sendCallback);
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || AnyTogglesOn()) return;
  auto all = toggles();
  if (!all.empty()) all.front()->SetIsOn(true);
}

}  // namespace platform
