/*
 * Updates one upgrade card when the menu announces a finished upgrade. Announcements for other
 * upgrade types are dropped; a matching one goes to Setup, which writes the level at once and
 * starts a coroutine that counts the value towards its target. oldValue carries that target over
 * as the start of the next count.
 */
#include "screens/PermanentUpgradeUI.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/text/Format.h"
#include "progression/PermanentUpgradeSettings.h"
#include "screens/MainMenuUI.h"

namespace qv {

void PermanentUpgradeUI::OnInitialize() {
  if (MainMenuUI* m = menu.get())
    EventExtensions::AddLazyListener(m->OnUpgradeAnimationDone, this,
                                     &PermanentUpgradeUI::OnAnnouncement);
}

void PermanentUpgradeUI::OnAnnouncement(PermanentUpgradeType type, int level, int value) {
  if (type != upgradeType) return;
  Setup(level, value);
}

void PermanentUpgradeUI::Setup(int level, int value) {
  if (levelText) levelText->text = platform::Fmt("{0}", level);
  if (count_) count_.Stop();
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  count_ = host->StartCoroutine(CountValue(oldValue, value));
  // Stored while the count still runs: a second Setup midway starts from this target, not from the
  // number on screen.
  oldValue = value;
}

platform::Routine PermanentUpgradeUI::CountValue(int fromValue, int toValue) {
  const platform::Ref<PermanentUpgradeUI> self(this);
  const qv::GameSettings* settings = GameSettings();
  const float seconds = settings && settings->permanentUpgradeSettings->counterAnimationTime > 0
                            ? settings->permanentUpgradeSettings->counterAnimationTime
                            : 0.5f;
  // With 0.5 seconds each wake adds 0.04, so about 25 wakes make a full count.
  const float step = 0.02f / seconds;
  float progress = 0;
  while (progress < 1) {
    if (valueText)
      valueText->text = platform::Fmt(
          "{0}", static_cast<int>(std::floor(fromValue + (toValue - fromValue) * progress)));
    progress += step;
    co_await platform::Wait(0.02f);
    // The host can be the game controller, so the card may be gone after the wait; test it before
    // touching a member.
    if (!self) co_return;
  }
  if (valueText) valueText->text = platform::Fmt("{0}", toValue);
}

}  // namespace qv
