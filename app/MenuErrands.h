#pragma once
// The autoplay pilot's errands on the main menu, each once a session where it
// can, as a player looks around between runs (the session runs them from its
// second menu visit on): the settings opened from the
// gear, read and closed again; while the start pack is on offer, the shop
// opened and its banner looked at (a player who closed the popup often
// looks at the shop before deciding); and once the shop tab is open to the player
// and the gems cover its first coin pack, that pack bought.
#include "app/BootPilot.h"

namespace qv::app {

class ScreenGlance;

class MenuErrands {
 public:
  // One look at the menu: None when there is no errand to run now.
  PilotAnswer Step(ScreenGlance& glance);
  bool SettingsVisited() const { return settingsVisited_; }
  bool CoinPackBought() const { return coinPackBought_; }
  bool OfferBannerSeen() const { return offerBannerSeen_; }

 private:
  PilotAnswer VisitSettings(ScreenGlance& glance);
  PilotAnswer LookAtOfferBanner(ScreenGlance& glance);
  PilotAnswer BuyCoinPack(ScreenGlance& glance);
  bool settingsVisited_ = false;
  bool coinPackBought_ = false;
  bool offerBannerSeen_ = false;
  bool shopOpened_ = false;
};

}  // namespace qv::app
