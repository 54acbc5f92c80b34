/*
 * Decides when the start pack is created and when its popup is shown. A click on the world-select
 * button and the tutorials' initialized event both lead to CheckToStartOffer and then
 * TryShowOfferPopup. The first creates the offer in the shared OfferController, the second builds
 * or reopens the popup, and two saved flags keep creation and last chance from repeating.
 * OnInitialize loads those flags before anything reads them and sets up the listeners.
 */
#include "services/offers/OfferManager.h"

#include "core/Core.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/TabPanels.h"
#include "core/TutorialProgress.h"
#include "core/UIBehaviour.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "services/offers/OfferController.h"
#include "services/offers/OfferSettings.h"
#include "services/offers/StartPackPopupBase.h"

namespace qv {

void OfferManager::OfferedStartPack(bool value) {
  State().offeredStartPack = value;
  SetDirty();
}

void OfferManager::OfferedStartPackLastChance(bool value) {
  State().offeredStartPackLastChance = value;
  SetDirty();
}

const OfferSettings* OfferManager::Settings() const {
  return gameController && gameController->gameSettings ? gameController->gameSettings->OfferSettings.get()
                                                        : nullptr;
}

BottomBarBase* OfferManager::BottomBar() const {
  BaseUIController* ui = UIRoot(gameController);
  return ui ? ui->BottomBar() : nullptr;
}

TutorialProgress* OfferManager::Tutorials() const {
  GameBehaviour* tutorials = gameController ? gameController->tutorialController.Behaviour() : nullptr;
  // Gives null when there is no tutorial controller or it does not implement TutorialProgress;
  // callers then treat the tutorial as not done.
  return dynamic_cast<TutorialProgress*>(tutorials);
}

void OfferManager::OnInitialize() {
  LoadData();
  if (!coreOfferController) {
    if (Core* core = Core::Loaded()) {
      try {
        coreOfferController = &core->GetService<OfferController>(OfferController::kServiceName);
      } catch (const std::exception& e) {
        DevLog::LogError(this, "[Offer] {0}", e.what());
      }
    }
  }
  OfferController* offers = coreOfferController;
  // A last chance already shown (the game may have been quit with its popup
  // open) leaves nothing to accept: the expired offer goes.
  if (offers && offers->CurrentOffer && OfferedStartPackLastChance() &&
      offers->CurrentOffer->Expired(offers->Now())) {
    DevLog::Log(this, "[Offer] The start pack's last chance was already shown; its expired offer is discarded.");
    offers->DiscardLastChanceOpportunity();
  }
  // Detaches from the bar of an earlier initialization first, so running this again does not
  // handle one click twice.
  if (BottomBarBase* bar = listenedBar_.get()) bar->OnButtonClicked.RemoveListener(this, &OfferManager::OnBottomBarClicked);
  listenedBar_.Reset();
  // Clicks matter only while no offer exists yet. With a loaded offer, the tutorials' event is
  // what brings up the popup.
  if (offers && offers->IsInitialized() && !offers->CurrentOffer) {
    if (BottomBarBase* bar = BottomBar()) {
      bar->OnButtonClicked.AddListener(this, &OfferManager::OnBottomBarClicked);
      listenedBar_.Reset(bar);
    }
  }
  if (TutorialProgress* tutorials = Tutorials()) {
    tutorials->TutorialInitialized().RemoveListener(this, &OfferManager::TryOfferTrigger);
    tutorials->TutorialInitialized().AddListener(this, &OfferManager::TryOfferTrigger);
    listenedTutorials_.Reset(gameController->tutorialController.Behaviour());
  }
}

void OfferManager::OnBottomBarClicked(BottomBarType type) {
  if (type != BottomBarType::WorldSelect) return;
  // Creation comes first, so a new offer gets its popup on the same trigger.
  CheckToStartOffer();
  TryShowOfferPopup();
}

void OfferManager::TryOfferTrigger() {
  CheckToStartOffer();
  TryShowOfferPopup();
}

bool OfferManager::LootboxTutorialDone() const {
  TutorialProgress* tutorials = Tutorials();
  return tutorials && tutorials->IsInitialized() && tutorials->LootboxTutorialCompleted();
}

bool OfferManager::OnWorldSelectTab() const {
  BottomBarBase* bar = BottomBar();
  return bar && bar->CurrentButtonType() == BottomBarType::WorldSelect;
}

void OfferManager::CheckToStartOffer() {
  OfferController* offers = coreOfferController;
  if (!offers || OfferedStartPack()) return;
  // An expired offer that has not been discarded also blocks a new one, as it reports Expiring and
  // not None.
  if (offers->CheckCurrentOfferAvailabilityState() != OfferAvailabilityState::None) return;
  if (!LootboxTutorialDone() || !OnWorldSelectTab()) return;
  const OfferSettings* settings = Settings();
  if (!settings || settings->offerDefinitions.empty()) {
    // Nothing to offer: the record stays as it is, so a later content fix still offers it.
    DevLog::LogError(this, "[Offer] No offer definition in the settings; no start pack is created.");
    return;
  }
  offers->CreateOffer(settings->offerDefinitions.front());
  // Recorded only after the offer exists; from then on the check at the top ends this method
  // early.
  OfferedStartPack(true);
}

void OfferManager::TryShowOfferPopup() {
  OfferController* offers = coreOfferController;
  // Once the last chance has been recorded the popup does not come up again through here, even if
  // the expired offer is still held.
  if (!offers || !offers->CurrentOffer || OfferedStartPackLastChance()) return;
  if (!LootboxTutorialDone() || !OnWorldSelectTab()) return;
  if (links.isRunStartScreenOpen && links.isRunStartScreenOpen()) return;
  // Last chance is settled only while an instance is being made; an existing one is simply shown
  // again.
  if (!popupInstance) {
    const OfferSettings* settings = Settings();
    platform::GameObject* prefab =
        settings && !settings->startPackPopupPrefab.empty()
            ? platform::Resources::Load<platform::GameObject>(settings->startPackPopupPrefab)
            : nullptr;
    platform::Transform* parent = links.popupParent ? links.popupParent() : nullptr;
    if (!prefab || !parent) {
      DevLog::LogError(this, "[Offer] The start-pack popup \"{0}\" could not be made.",
                       settings ? settings->startPackPopupPrefab : std::string());
      return;
    }
    platform::GameObject* made = gameObject()->scene()->Instantiate(*prefab, parent);
    made->SetName(prefab->name());
    auto* popup = made->GetComponentInChildren<StartPackPopupBase>(true);
    if (!popup) {
      DevLog::LogError(this, "[Offer] The start-pack popup \"{0}\" has no OfferStartPackPopup.",
                       settings->startPackPopupPrefab);
      // The instance is already in the scene, so it has to be destroyed before giving up.
      gameObject()->scene()->Destroy(made);
      return;
    }
    popupInstance.Reset(popup);
    popup->manager.Reset(this);
    popup->Initialize(gameController);
    if (offers->CurrentOffer->Expired(offers->Now())) {
      popup->SetLastChance();
      // Saved as soon as the popup is set to last chance, so after a restart OnInitialize finds
      // the flag and discards the expired offer.
      OfferedStartPackLastChance(true);
    }
  }
  popupInstance->Show();
  // After the first showing, bar clicks no longer open the popup; the tutorials' event and direct
  // calls still can.
  if (BottomBarBase* bar = listenedBar_.get()) {
    bar->OnButtonClicked.RemoveListener(this, &OfferManager::OnBottomBarClicked);
    listenedBar_.Reset();
  }
}

}  // namespace qv
