#include "app/BootPilot.h"

#include <string>

#include "app/PilotLook.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"

namespace qv::app {

namespace {

using Answer = PilotAnswer;

// True when `screen` has been read long enough to tap on it.
bool ReadEnough(ScreenGlance& glance, std::string_view screen) {
  return glance.Read(screen, platform::Time::frameCount());
}

Answer AnswerConsent(ScreenGlance& glance) {
  platform::GameObject* agree = FindOnScreen("BootCanvas/GDPRPopup/Panel/Agree");
  if (!agree || !agree->activeInHierarchy()) return Answer::None;
  if (!ReadEnough(glance, "BootCanvas/GDPRPopup")) return Answer::Reading;
  platform::Toggle* box = agree->GetComponent<platform::Toggle>();
  if (box && !box->isOn()) {
    platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Agree");
    return Answer::Tapped;
  }
  platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Accept");
  return Answer::Tapped;
}

// The rate-us dialog after a run: "later", as a player in a hurry answers.
Answer AnswerRateUs(ScreenGlance& glance) {
  if (!Shown("ServicesCanvas/RateUsPopup/Panel/Later")) return Answer::None;
  if (!ReadEnough(glance, "ServicesCanvas/RateUsPopup")) return Answer::Reading;
  platform::EventSystem::ClickByName("ServicesCanvas/RateUsPopup/Panel/Later");
  return Answer::Tapped;
}

// On the main menu: the map's tab, then the play button of the stop in view.
Answer PlayFromTheMenu(ScreenGlance& glance) {
  // Under the splash and loading layer the menu is not in view yet.
  if (!Shown("UIRoot/MainMenu") || Shown("Splash")) return Answer::None;
  // After a won run the map asks before the next one; the player plays on.
  if (Shown("UIRoot/WinStreakRunStart/Panel/PlayOn")) {
    if (!ReadEnough(glance, "UIRoot/WinStreakRunStart")) return Answer::Reading;
    platform::EventSystem::ClickByName("UIRoot/WinStreakRunStart/Panel/PlayOn");
    return Answer::Tapped;
  }
  // Out of energy: the free video refills it (it plays out and pays by
  // itself); with none on offer the popup is closed and the wait goes on.
  if (Shown("UIRoot/MainMenu/EnergyPopup")) {
    if (!ReadEnough(glance, "UIRoot/MainMenu/EnergyPopup")) return Answer::Reading;
    if (!Shown("UIRoot/MainMenu/EnergyPopup/Panel/Video") ||
        !platform::EventSystem::ClickByName("UIRoot/MainMenu/EnergyPopup/Panel/Video"))
      platform::EventSystem::ClickByName("UIRoot/MainMenu/EnergyPopup/Panel/Close");
    return Answer::Tapped;
  }
  // A live event's popup is read and closed, as a player would.
  if (Shown("UIRoot/MainMenu/EventPopup/Window")) {
    if (!ReadEnough(glance, "UIRoot/MainMenu/EventPopup")) return Answer::Reading;
    platform::EventSystem::ClickByName("UIRoot/MainMenu/EventPopup/Window/Close");
    return Answer::Tapped;
  }
  if (const Answer offer = AnswerStartPack(glance); offer != Answer::None) return offer;
  if (!ReadEnough(glance, "UIRoot/MainMenu")) return Answer::Reading;
  platform::EventSystem::ClickByName("UIRoot/MainMenu/BottomBar/TabWorlds");
  for (int stop = 0; stop < 16; ++stop) {
    const std::string play =
        "WorldSelectSpawner/WorldSelect/Map/Line/Point" + std::to_string(stop) + "/Stop/PlayButton";
    platform::GameObject* go = FindOnScreen(play);
    if (!go) break;
    if (!go->activeInHierarchy()) continue;
    platform::EventSystem::ClickByName(play);
    return Answer::Tapped;
  }
  return Answer::None;
}

// The parts of an opening screen the pilot looks at, from its root's name.
struct OpeningView {
  explicit OpeningView(const std::string& root)
      : screen(root),
        content(root + "/Content"),
        hint(root + "/Content/Hint"),
        card(root + "/Content/Card/Body"),
        overview(root + "/Content/Overview"),
        claim(root + "/Content/Overview/ClaimButton"),
        backdrop(root + "/Content/Backdrop") {}
  std::string screen, content, hint, card, overview, claim, backdrop;
};

// The win streak's copy stands above the shared screen when both are up.
const OpeningView kOpenings[] = {OpeningView("UIRoot/WinStreakLootboxOpening"),
                                 OpeningView("UIRoot/LootboxOpening")};

}  // namespace

Answer AnswerStartPack(ScreenGlance& glance) {
  if (!Shown("UIRoot/MainMenu/OfferStartPackPopup/Panel/Quit")) return Answer::None;
  if (!ReadEnough(glance, "UIRoot/MainMenu/OfferStartPackPopup")) return Answer::Reading;
  platform::EventSystem::ClickByName("UIRoot/MainMenu/OfferStartPackPopup/Panel/Quit");
  return Answer::Tapped;
}

Answer AnswerLootboxOpening(ScreenGlance& glance) {
  for (const OpeningView& o : kOpenings) {
    if (!Shown(o.content)) continue;
    if (Shown(o.overview)) {
      // CLAIM lights up once the loot has come in, and goes off at the claim.
      if (!ReadEnough(glance, o.overview)) return Answer::Reading;
      platform::GameObject* claim = FindOnScreen(o.claim);
      platform::Button* button =
          claim && claim->activeInHierarchy() ? claim->GetComponent<platform::Button>() : nullptr;
      if (!button || !button->interactable()) return Answer::Reading;
      return platform::EventSystem::ClickByName(o.claim) ? Answer::Tapped : Answer::Reading;
    }
    // The closed chest says "Tap to open!"; each item's card is looked at
    // and tapped away. A tap anywhere on the screen does both.
    const bool chest = Shown(o.hint);
    if (!chest && !Shown(o.card)) return Answer::Reading;  // bursting, or the next card coming
    if (!ReadEnough(glance, chest ? o.screen : o.card)) return Answer::Reading;
    return platform::EventSystem::ClickByName(o.backdrop) ? Answer::Tapped : Answer::Reading;
  }
  return Answer::None;
}

void StepBootPilot(ScreenGlance& glance, int& wait) {
  // A tap starts a fade and a run; the next one waits until that has settled
  // (called every few frames).
  if (wait > 0) {
    --wait;
    return;
  }
  Answer answer = AnswerConsent(glance);
  if (answer == Answer::None) answer = AnswerRateUs(glance);
  if (answer == Answer::None) answer = PlayFromTheMenu(glance);
  if (answer == Answer::Tapped) wait = 10;
}

}  // namespace qv::app
