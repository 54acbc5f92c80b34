/*
 * Switches the menu background and plays its world-select tweens, and on start turns the
 * tall-screen objects on or off by the main camera's aspect.
 */
#include "screens/BackgroundUI.h"

#include "core/ScreenTweens.h"

namespace qv {

void BackgroundUI::Show() { SetActive(gameObject(), true); }

void BackgroundUI::Hide() { SetActive(gameObject(), false); }

void BackgroundUI::EnableWorldSelect() {
  if (!worldSelectBackground) return;
  worldSelectBackground->SetActive(true);
  RestartTweens(worldSelectBackground.get(), showWorldSelectId);
}

void BackgroundUI::DisableWorldSelect() {
  if (!worldSelectBackground) return;
  RestartTweens(worldSelectBackground.get(), hideWorldSelectId);
}

void TallScreenAdjustment::Start() {
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return;
  Apply(camera->aspect());
}

void TallScreenAdjustment::Apply(float aspect) {
  // With the default minAspect of 0.562, a 9:20 screen (0.45) is tall, while 9:16 (0.5625) just
  // misses and gets the objects switched off.
  const bool tall = aspect < minAspect;
  for (auto& object : tallScreenObjects)
    if (object) object->SetActive(tall);
}

}  // namespace qv
