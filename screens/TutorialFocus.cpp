/*
 * Fades a set of dark images in and out around a highlighted spot and keeps that spot on its
 * target. Show and Hide start a fade; Update then moves fadeCurrent between 0 and 1, and the
 * finish methods settle the end state and fire the closing events. Blocking starts with the show
 * and lasts until the fade-out has finished, so taps stay caught during both fades.
 */
#include "screens/TutorialFocus.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace qv {

// Zero without a target; a 200 by 80 control with a multiplier of 1.5 gives 300 by 120.
platform::Vector2 TutorialFocusTarget::FocusSize() const {
  const platform::RectTransform* rt = targetTransform.get();
  if (!rt) return {0, 0};
  const platform::Vector2 s = rt->rect().size();
  return {s.x * sizeMultipllier, s.y * sizeMultipllier};
}

void TutorialFocus::BeginShow() {
  gameObject()->SetActive(true);
  SetBlocking(true);
  if (currentState == FocusState::FadeIn) return;
  // fadeCurrent is left alone, so a show during a fade-out turns back from the darkness reached
  // instead of starting at 0.
  currentState = FocusState::FadeIn;
  onShow.Invoke();
  // A fade of no length is over at once.
  if (fadeInDuration <= 0) FinishFadeIn();
}

void TutorialFocus::FinishFadeIn() {
  fadeCurrent = 1;
  currentState = FocusState::Visible;
  ApplyOpacity();
  onShown.Invoke();
}

void TutorialFocus::FinishFadeOut() {
  fadeCurrent = 0;
  SetBlocking(false);
  currentState = FocusState::Hidden;
  onHidden.Invoke();
  ApplyOpacity();
  gameObject()->SetActive(false);
}

void TutorialFocus::Show(platform::Vector3 position) {
  target.Reset();
  transform()->SetLocalPosition(position);
  BeginShow();
}

void TutorialFocus::SetPosition(platform::Vector3 position) {
  // Without this the next Update would move it back onto the followed control. The position here
  // is local, while following uses world positions.
  target.Reset();
  transform()->SetLocalPosition(position);
}

void TutorialFocus::SetPosition(platform::Transform* follow) {
  target.Reset(follow);
  if (follow) transform()->SetPosition(follow->position());
}

void TutorialFocus::ShowImmediately(FocusEvents fireOnShown) {
  gameObject()->SetActive(true);
  SetBlocking(true);
  fadeCurrent = 1;
  currentState = FocusState::Visible;
  ApplyOpacity();
  if (fireOnShown == FocusEvents::Fire) onShown.Invoke();
}

void TutorialFocus::Hide() {
  if (currentState == FocusState::FadeOut || currentState == FocusState::Hidden) return;
  currentState = FocusState::FadeOut;
  onHide.Invoke();
  if (fadeOutDuration <= 0) FinishFadeOut();
}

void TutorialFocus::HideImmediately(FocusEvents fireOnHidden) {
  fadeCurrent = 0;
  currentState = FocusState::Hidden;
  ApplyOpacity();
  gameObject()->SetActive(false);
  SetBlocking(false);
  if (fireOnHidden == FocusEvents::Fire) onHidden.Invoke();
}

void TutorialFocus::SetBlocking(bool blocking) {
  for (const auto& image : listBlocks)
    if (platform::Image* i = image.get()) i->raycastTarget = blocking;
}

void TutorialFocus::GetRequiredComponents() {
  rectTransform.Reset(gameObject()->GetComponent<platform::RectTransform>());
  listImages.clear();
  listBlocks.clear();
  std::vector<platform::Image*> images;
  gameObject()->GetComponentsInChildren(images, true);
  for (platform::Image* image : images) {
    // Leaving out the see-through area keeps ApplyOpacity from blackening it.
    if (image->gameObject()->GetComponent<TutorialFocusArea>()) continue;
    listImages.emplace_back(image);
    // Reads the live flag, which SetBlocking turns off on hiding, so collecting again while hidden
    // would lose the blocking images.
    if (image->raycastTarget) listBlocks.emplace_back(image);
  }
}

void TutorialFocus::ApplyOpacity() {
  // With maxOpacity at 0.2, a half-done fade gives 0.1.
  const float alpha = std::clamp(maxOpacity * fadeCurrent, 0.0f, 1.0f);
  for (const auto& image : listImages)
    if (platform::Image* i = image.get()) i->color = platform::Color(0, 0, 0, alpha);
}

void TutorialFocus::Update() {
  const float dt = platform::Time::deltaTime();
  if (currentState == FocusState::FadeIn) {
    // With a duration of 0.25 seconds, a 0.05-second frame adds 0.2, so a full fade takes about
    // five frames.
    fadeCurrent = fadeInDuration > 0 ? fadeCurrent + dt / fadeInDuration : 1;
    if (fadeCurrent >= 1) FinishFadeIn();
  } else if (currentState == FocusState::FadeOut) {
    fadeCurrent = fadeOutDuration > 0 ? fadeCurrent - dt / fadeOutDuration : 0;
    if (fadeCurrent <= 0) {
      FinishFadeOut();
      return;
    }
  }
  if (platform::Transform* follow = target.get()) transform()->SetPosition(follow->position());
  ApplyOpacity();
  UpdateSize();
}

void TutorialFocusCircle::UpdateSize() {
  // The value is used as both width and height, so 100 gives a size delta of 100 by 100.
  if (platform::RectTransform* rt = rectTransform.get()) rt->SetSizeDelta({radius, radius});
}

void TutorialFocusRoundedRect::Show(platform::Transform* follow, platform::Vector2 focusSize) {
  size = focusSize;
  SetPosition(follow);
  BeginShow();
  // Applied now rather than at the next Update, so the previous size is not shown first.
  UpdateSize();
}

void TutorialFocusRoundedRect::Show(platform::Vector3 position, platform::Vector2 focusSize) {
  size = focusSize;
  TutorialFocus::Show(position);
  UpdateSize();
}

void TutorialFocusRoundedRect::UpdateSize() {
  if (platform::RectTransform* rt = rectTransform.get()) rt->SetSizeDelta(size);
}

void TutorialFocusArea::Awake() {
  // Read once here; changing AlphaThreshold later does not reach the image.
  if (auto* image = gameObject()->GetComponent<platform::Image>())
    image->alphaHitTestMinimumThreshold = AlphaThreshold;
}

}  // namespace qv
