#include "services/Registration.h"

#include "core/SettingsSectionImpl.h"
#include "services/ads/AdSettings.h"
#include "services/ads/IronSourceController.h"
#include "services/ads/WaitForAd.h"
#include "services/analytics/AmplitudeSettings.h"
#include "services/analytics/AnalyticsSettings.h"
#include "services/analytics/QV_Analytics.h"
#include "services/consent/CheckForGDPR.h"
#include "services/consent/GDPRController.h"
#include "services/consent/GDPRPopUpController.h"
#include "services/consent/GDPRProcess.h"
#include "services/debug/APITest.h"
#include "services/debug/CheatToolLinks.h"
#include "services/debug/DebugTrigger.h"
#include "services/debug/SaveSlots.h"
#include "services/debug/UI_SaveSlots.h"
#include "services/effects/EffectsController.h"
#include "services/effects/HapticController.h"
#include "services/internet/InternetCheckProcess.h"
#include "services/internet/InternetStatusController.h"
#include "services/internet/InternetStatusPopupController.h"
#include "services/offers/OfferController.h"
#include "services/offers/OfferManager.h"
#include "services/offers/OfferSettings.h"
#include "services/offers/RewardManager.h"
#include "services/rateus/RateUsController.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteSettingsHandler.h"
#include "services/sound/MusicController.h"
#include "core/SoundSettings.h"
#include "services/startup/FirebaseStartupProcess.h"
#include "services/update/AppUpdateController.h"
#include "services/update/AppUpdatePopupController.h"
#include "services/update/AppUpdateProcess.h"

namespace qv {

// This subsystem's parts of the settings roots (core/GameSettings.h, core/ArtSettings.h).
template class SettingsSection<AdData>;
template class SettingsSection<AdSettings>;
template class SettingsSection<AnalyticsSettings>;
template class SettingsSection<AmplitudeSettings>;
template class SettingsSection<OfferSettings>;

void RegisterServicesComponents(platform::ComponentRegistry& registry) {
  registry.Add<RemoteController>("RemoteController");
  registry.Add<RemoteSettingsHandler>("RemoteSettingsHandler");
  registry.Add<FirebaseStartupProcess>("FirebaseStartupProcess");
  registry.Add<CheckForGDPR>("CheckForGDPR");
  registry.Add<GDPRController>("GDPRController");
  registry.Add<GDPRPopUpController>("GDPRPopUpController");
  registry.Add<GDPRProcess>("GDPRProcess");
  registry.Add<AppUpdateController>("AppUpdateController");
  registry.Add<AppUpdatePopupController>("AppUpdatePopupController");
  registry.Add<AppUpdateProcess>("AppUpdateProcess");
  registry.Add<InternetStatusController>("InternetStatusController");
  registry.Add<InternetStatusPopupController>("InternetStatusPopupController");
  registry.Add<InternetCheckProcess>("InternetCheckProcess");
  registry.Add<QV_Analytics>("QV_Analytics");
  registry.Add<MusicController>("MusicController");
  registry.Add<HapticController>("HapticController");
  registry.Add<EffectsController>("EffectsController");
  registry.Add<IronSourceController>("IronSourceController");
  registry.Add<LocalAdVideoPanel>("LocalAdVideoPanel");
  registry.Add<WaitForAd>("WaitForAd");
  registry.Add<WaitForAdView>("WaitForAdView");
  registry.Add<RateUsController>("RateUsController");
  registry.Add<UIRateUs>("UIRateUs");
  registry.Add<OfferManager>("OfferManager");
  registry.Add<DebugTrigger>("DebugTrigger");
  registry.Add<CheatToolLinks>("CheatToolLinks");
  registry.Add<APITest>("APITest");
  registry.Add<SaveSlots>("SaveSlots");
  registry.Add<UI_SaveSlots>("UI_SaveSlots");
  registry.Add<UI_SaveSlot>("UI_SaveSlot");
  // Services of the core asset, by the names its list uses.
  ServiceTypes::Add("RewardManager", [] { return std::make_unique<RewardManager>(); });
  ServiceTypes::Add("OfferController", [] { return std::make_unique<OfferController>(); });
}

}  // namespace qv
