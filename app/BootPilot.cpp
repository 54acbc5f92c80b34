#include "app/BootPilot.h"

#include <string>

#include "app/PilotLook.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"

namespace qv::app {

namespace {

bool AnswerConsent() {
  platform::GameObject* agree = FindOnScreen("BootCanvas/GDPRPopup/Panel/Agree");
  if (!agree || !agree->activeInHierarchy()) return false;
  platform::Toggle* box = agree->GetComponent<platform::Toggle>();
  if (box && !box->isOn()) {
    platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Agree");
    return true;
  }
  platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Accept");
  return true;
}

// The rate-us dialog after a run: "later", as a player in a hurry answers.
bool AnswerRateUs() {
  if (!Shown("ServicesCanvas/RateUsPopup/Panel/Later")) return false;
  platform::EventSystem::ClickByName("ServicesCanvas/RateUsPopup/Panel/Later");
  return true;
}

// On the main menu: the map's tab, then the play button of the stop in view.
bool PlayFromTheMenu() {
  if (!Shown("UIRoot/MainMenu")) return false;
  // After a won run the map asks before the next one; the player plays on.
  if (Shown("UIRoot/WinStreakRunStart/Panel/PlayOn")) {
    platform::EventSystem::ClickByName("UIRoot/WinStreakRunStart/Panel/PlayOn");
    return true;
  }
  // Out of energy: the free video refills it (it plays out and pays by
  // itself); with none on offer the popup is closed and the wait goes on.
  if (Shown("UIRoot/MainMenu/EnergyPopup")) {
    if (!Shown("UIRoot/MainMenu/EnergyPopup/Panel/Video") ||
        !platform::EventSystem::ClickByName("UIRoot/MainMenu/EnergyPopup/Panel/Video"))
      platform::EventSystem::ClickByName("UIRoot/MainMenu/EnergyPopup/Panel/Close");
    return true;
  }
  // A live event's popup is read and closed, as a player would.
  if (Shown("UIRoot/MainMenu/EventPopup/Window")) {
    platform::EventSystem::ClickByName("UIRoot/MainMenu/EventPopup/Window/Close");
    return true;
  }
  platform::EventSystem::ClickByName("UIRoot/MainMenu/BottomBar/TabWorlds");
  for (int stop = 0; stop < 16; ++stop) {
    const std::string play =
        "WorldSelectSpawner/WorldSelect/Map/Line/Point" + std::to_string(stop) + "/Stop/PlayButton";
    platform::GameObject* go = FindOnScreen(play);
    if (!go) break;
    if (!go->activeInHierarchy()) continue;
    platform::EventSystem::ClickByName(play);
    return true;
  }
  return false;
}

}  // namespace

void StepBootPilot() {
  // A tap starts a fade and a run; the next one waits until that has settled
  // (called every few frames).
  static int wait = 0;
  if (wait > 0) {
    --wait;
    return;
  }
  if (AnswerConsent() || AnswerRateUs() || PlayFromTheMenu()) wait = 10;
}

}  // namespace qv::app
