#pragma once
// The authored settings of the boot scene's consent, update and internet
// checks (content/settings/StartupSettings.json).
#include <string>

namespace qv {

struct StartupSettings {
  bool testGDPR = false;
  std::string consentPopup = "Popups/GDPRPopup";
  std::string updatePopup = "Popups/AppUpdatePopup";
  std::string androidBaseStoreLink = "market://details?id=";
  // The game plays offline; a build that needs a connection switches this on.
  bool requiresInternet = false;
  float delayBetweenChecks = 5;
  std::string internetPopup = "Popups/InternetStatusPopup";

  template <class V>
  void Fields(V& v) {
    v("testGDPR", testGDPR);
    v("consentPopup", consentPopup);
    v("updatePopup", updatePopup);
    v("androidBaseStoreLink", androidBaseStoreLink);
    v("requiresInternet", requiresInternet);
    v("delayBetweenChecks", delayBetweenChecks);
    v("internetPopup", internetPopup);
  }
};

}  // namespace qv
