#include "toolkit/AnimateMe.h"

#include "toolkit/DeferredHide.h"
#include "toolkit/UtilityExtensions.h"

namespace qv {

void AnimateMe::RestartAnimation() {
  UtilityExtensions::Show(this);
  if (platform::Animation* a = animate.get()) a->Rewind();
}

void AnimateMe::Play(std::string_view animName) {
  if (platform::Animation* a = animate.get()) a->Play(animName);
}

void AnimateMe::Hide() { DeferredHide(this); }

void AnimateMe::OnDisable() {
  if (hideOnDisable) Hide();
}

void HideMe::Hide() { DeferredHide(this); }

void HideMe::Awake() {
  if (onAwake) UtilityExtensions::Hide(this);
}

void HideMe::OnDisable() { Hide(); }

void ShowMe::ShowAt(platform::Vector3 position) {
  transform()->SetPosition(position);
  UtilityExtensions::Show(this);
}

void ShowMeMore::ShowMeAt::Handle(int test) const {
  if (platform::GameObject* go = show.get()) go->SetActive(test >= value);
}

void ShowMeMore::SetVisible(int count) {
  for (const ShowMeAt& h : handle) h.Handle(count);
}

void ShowMeMore::RemapReferences(platform::ReferenceRemap& remap) {
  for (ShowMeAt& h : handle) remap(h.show);
}

}  // namespace qv
