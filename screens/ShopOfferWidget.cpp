/*
 * Shows the current offer as a button with a chest picture and a running time text. Controller
 * events pass through UpdateOfferUIData, which stores a copy of the offer and then either hides
 * the widget or starts Activation; that fills in the picture and starts Countdown. The routines
 * run on the game controller, because the widget's own object is inactive while hidden. Opening
 * the main menu restarts the countdown.
 */
#include "screens/ShopOfferWidget.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxSettings.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/assets/Resources.h"
#include "platform/text/Format.h"
#include "screens/MainMenuUI.h"
#include "screens/OfferStartPackUI.h"
#include "screens/UIController.h"
#include "services/offers/OfferManager.h"

namespace qv {

// May run repeatedly: the click is bound once, while the controller and menu listeners are removed
// from their former sources before being added again.
void ShopOfferWidget::OnInitialize() {
  if (!bound_ && button) {
    bound_ = true;
    button->onClick.AddListener([this] { OnClick(); });
  }
  if (!offerController && gameController)
    if (OfferManager* manager = gameController->offerManager.Get())
      offerController = manager->CoreOfferController();
  if (listened_) {
    listened_->OnOfferInfoUpdated.RemoveListener(this, &ShopOfferWidget::OnOfferUpdated);
    listened_->OnOfferDiscarded.RemoveListener(this, &ShopOfferWidget::OnOfferDiscarded);
  }
  listened_ = offerController;
  if (offerController) {
    offerController->OnOfferInfoUpdated.AddListener(this, &ShopOfferWidget::OnOfferUpdated);
    offerController->OnOfferDiscarded.AddListener(this, &ShopOfferWidget::OnOfferDiscarded);
  }
  if (!mainMenu && gameController)
    if (UIController* ui = gameController->uiController.Get()) mainMenu = ui->mainMenuUI;
  if (MainMenuUI* old = listenedMenu_.get()) old->OnOpen.RemoveListener(this, &ShopOfferWidget::OnMenuOpen);
  if (MainMenuUI* menu = mainMenu.get()) {
    menu->OnOpen.AddListener(this, &ShopOfferWidget::OnMenuOpen);
    listenedMenu_ = mainMenu;
  }
  // An offer may already exist before the listeners were added, so it is fetched here and not left
  // to the next event.
  UpdateOfferUIData(offerController && offerController->CurrentOffer ? &*offerController->CurrentOffer
                                                                      : nullptr);
}

void ShopOfferWidget::OnOfferUpdated(const OfferState* offer) { UpdateOfferUIData(offer); }
void ShopOfferWidget::OnOfferDiscarded(const OfferState*) { UpdateOfferUIData(nullptr); }

void ShopOfferWidget::OnClick() {
  if (OfferManager* manager = gameController ? gameController->offerManager.Get() : nullptr)
    manager->TryShowOfferPopup();
}

// An activation still in progress belongs to the former offer and is stopped first. The offer is
// copied, so the widget doesn't depend on the caller's object. With isWidgetVisible false the copy
// is kept but nothing is started.
void ShopOfferWidget::UpdateOfferUIData(const OfferState* offer) {
  if (activation_.IsRunning() && gameController) gameController->StopCoroutine(activation_);
  if (offer)
    currentOffer = *offer;
  else
    currentOffer.reset();
  if (!currentOffer) {
    Hide();
    return;
  }
  if (isWidgetVisible && gameController) activation_ = gameController->StartCoroutine(Activation());
}

platform::Routine ShopOfferWidget::Activation() {
  const platform::Ref<ShopOfferWidget> self(this);
  // Also ends when the widget is gone, as the wait would otherwise never finish; the next line
  // then leaves.
  co_await platform::WaitUntil([self] { return !self || self->isWidgetVisible; });
  if (!self || !currentOffer) co_return;
  SetActive(gameObject(), true);
  // Only a GameOfferDefinition can carry lootboxes. For another kind, or an empty reward list, the
  // chest picture is switched off.
  auto* definition = dynamic_cast<const GameOfferDefinition*>(currentOffer->definition.get());
  const bool box = definition && !definition->lootboxRewards.empty();
  SetActive(lootBoxImage ? lootBoxImage->gameObject() : nullptr, box);
  // The first lootbox reward decides the icon. If no pack or icon is found, the picture keeps its
  // former sprite.
  if (box && lootBoxImage && gameController && gameController->gameSettings && gameController->artSettings) {
    const LootboxArtPack* pack = LootboxOpeningUI::ArtPackFor(
        gameController->gameSettings->lootboxSettings.get(), gameController->artSettings->lootboxSettings->artPacks,
        definition->lootboxRewards.front().lootboxId);
    if (pack && !pack->chestIcon.empty()) lootBoxImage->sprite = platform::Resources::LoadSprite(pack->chestIcon);
  }
  StartCountdown();
}

void ShopOfferWidget::StartCountdown() {
  // One countdown at a time: a new one replaces the running one.
  if (!gameController) return;
  if (countdown_.IsRunning()) gameController->StopCoroutine(countdown_);
  countdown_ = gameController->StartCoroutine(Countdown());
}

// Writes the text first and waits afterwards, so a fresh start shows the right time at once. The
// loop ends by itself when the offer is cleared or the widget is gone.
platform::Routine ShopOfferWidget::Countdown() {
  const platform::Ref<ShopOfferWidget> self(this);
  while (self && currentOffer) {
    if (timerText) timerText->text = TimerText();
    co_await platform::WaitRealtime(refreshSeconds);
  }
}

// Gives an empty text without an offer and the fixed text for one that is not timed. Otherwise the
// remaining time is measured by the controller's clock, with the system's UTC time used only when
// there is no controller.
std::string ShopOfferWidget::TimerText() const {
  if (!currentOffer) return {};
  if (!currentOffer->definition || !currentOffer->definition->timed) return timeTextUnlimited;
  const platform::DateTime now = offerController ? offerController->Now() : platform::DateTime::UtcNow();
  return OfferStartPackUI::TimerText(currentOffer->RemainingTime(now), timeTextHours, timeTextDays);
}

void ShopOfferWidget::ShowIfAvailable() {
  // A local copy, because UpdateOfferUIData writes to currentOffer while reading from the pointer
  // it is given.
  const std::optional<OfferState> offer = currentOffer;
  UpdateOfferUIData(offer ? &*offer : nullptr);
}

// Keeps currentOffer, so ShowIfAvailable can bring the widget back later.
void ShopOfferWidget::Hide() {
  SetActive(gameObject(), false);
  if (countdown_.IsRunning() && gameController) gameController->StopCoroutine(countdown_);
}

void ShopOfferWidget::OnMenuOpen() {
  // The running loop may be up to refreshSeconds from its next update; a restart brings the text
  // up to date right away.
  if (gameObject()->activeSelf() && currentOffer) StartCountdown();
}

bool ShopOfferWidget::ReceiveMessage(std::string_view name, const std::any&) {
  if (name != "OnClick") return false;
  OnClick();
  return true;
}

}  // namespace qv
