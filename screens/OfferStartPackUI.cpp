/*
 * Fills the start pack card from the current offer, keeps its countdown running and carries out
 * the acceptance. Offer updates arrive through OnOfferInfoUpdated and end in SetOfferData, which
 * stores a copy of the state for the timer. AcceptOffer grants everything at once and then starts
 * Present, which only handles the show: closing the popup, opening the box and giving the input
 * back. Present runs on the game controller when there is one, so it can outlive the card and
 * checks for that after each wait.
 */
#include "screens/OfferStartPackUI.h"

#include <algorithm>
#include <cstdio>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "items/ItemController.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxController.h"
#include "items/LootboxSettings.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/assets/Resources.h"
#include "platform/text/Format.h"
#include "player/ParticleAttractor.h"
#include "progression/CurrencyController.h"
#include "screens/GenericUICounter.h"
#include "screens/MainMenuUI.h"
#include "screens/TutorialUI.h"
#include "screens/UIController.h"
#include "services/offers/OfferManager.h"
#include "services/offers/OfferSettings.h"

namespace qv {

namespace {

// Pads to at least two digits and never cuts: 5 gives "05", 42 gives "42" and 123 stays "123".
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Returns the first entry with this id, or null when the offer has none; callers use null to hide
// that part of the card. The pointer refers into the offer, so it is valid only as long as the
// offer is.
const RewardDefinition* FirstCurrency(const GameOfferDefinition& offer, const std::string& id) {
  for (const RewardDefinition& reward : offer.currencyRewards)
    if (reward.handlerID == id) return &reward;
  return nullptr;
}

MainMenuUI* MainMenu(GameController* hub) {
  UIController* ui = hub ? hub->uiController.Get() : nullptr;
  return ui ? ui->mainMenuUI.get() : nullptr;
}

}  // namespace

std::string OfferStartPackUI::TimerText(platform::TimeSpan remaining, const std::string& hoursFormat,
                                        const std::string& daysFormat) {
  // Less than a second, including a negative rest after expiry, counts as zero, so the text never
  // shows negative parts.
  if (remaining < std::chrono::seconds(1)) remaining = platform::TimeSpan::zero();
  const int days = platform::DaysPart(remaining);
  const int hours = platform::HoursPart(remaining);
  // Below one day the text has hours and minutes, from one day on days and hours. 23 h 59 min
  // gives "23" and "59"; 26 h gives "1" and "02", with the minutes left out.
  if (days < 1) return platform::Fmt(hoursFormat, TwoDigits(hours), TwoDigits(platform::MinutesPart(remaining)));
  return platform::Fmt(daysFormat, std::to_string(days), TwoDigits(hours));
}

const OfferSettings* OfferStartPackUI::Settings() const {
  return gameController && gameController->gameSettings ? gameController->gameSettings->OfferSettings.get()
                                                        : nullptr;
}

void OfferStartPackUI::OnInitialize() {
  if (!bound_ && acceptButton) {
    bound_ = true;
    acceptButton->onClick.AddListener([this] { AcceptOffer(); });
  }
  // A controller that is already set is kept; the manager is asked only when there is none.
  if (!offerController && gameController)
    if (OfferManager* manager = gameController->offerManager.Get())
      offerController = manager->CoreOfferController();
  // When the controller has changed since the last initialisation, the old one must stop calling
  // this card.
  if (listened_ && listened_ != offerController)
    listened_->OnOfferInfoUpdated.RemoveListener(this, &OfferStartPackUI::OnOfferInfoUpdated);
  if (offerController) {
    // Removing before adding keeps a single registration however often the card is initialised.
    offerController->OnOfferInfoUpdated.RemoveListener(this, &OfferStartPackUI::OnOfferInfoUpdated);
    offerController->OnOfferInfoUpdated.AddListener(this, &OfferStartPackUI::OnOfferInfoUpdated);
    listened_ = offerController;
  }
  // Fills the card right away, since an offer that already exists may not send another update.
  SetOfferData(offerController && offerController->CurrentOffer ? &*offerController->CurrentOffer : nullptr);
}

void OfferStartPackUI::OnOfferInfoUpdated(const OfferState* offer) { SetOfferData(offer); }

void OfferStartPackUI::SetOfferData(const OfferState* offer) {
  // A null offer and an offer of another definition type both end up as null here, and the card
  // hides itself.
  auto* definition =
      offer ? dynamic_cast<const GameOfferDefinition*>(offer->definition.get()) : nullptr;
  if (!definition) {
    myOfferState_.reset();
    SetActive(uiParent.get(), false);
    return;
  }
  // A copy, so the countdown does not depend on how long the caller's pointer stays valid.
  myOfferState_ = *offer;
  SetActive(uiParent.get(), true);
  if (headerText) headerText->text = definition->name;
  SetActive(offerTimerParent.get(), definition->timed);
  const OfferSettings* settings = Settings();
  // Default settings stand in when none are configured. The object has to live as long as the
  // reference s that may be bound to it.
  const OfferSettings fallback;
  const OfferSettings& s = settings ? *settings : fallback;
  if (valueMultiText) valueMultiText->text = platform::Fmt(valueFormatString, s.startPackOfferValueMultiplier);

  const RewardDefinition* gems = FirstCurrency(*definition, s.hardCurrencyDefinition);
  SetActive(gemsAwardParent.get(), gems != nullptr);
  if (gems && gemsAwardText) gemsAwardText->text = std::to_string(gems->amount);

  // The card has room for one kind of box, so the first lootbox reward is the one displayed.
  const LootboxRewardDefinition* box =
      definition->lootboxRewards.empty() ? nullptr : &definition->lootboxRewards.front();
  SetActive(lootboxAwardParent.get(), box != nullptr);
  if (box && gameController && gameController->gameSettings) {
    const LootboxSettings& kinds = gameController->gameSettings->lootboxSettings;
    if (const LootboxConfig* config = kinds.GetLootbox(box->lootboxId)) {
      // The count appears only above one: an amount of 3 adds " x3" to the name, an amount of 1
      // shows the name alone.
      if (lootboxAwardText)
        lootboxAwardText->text = box->amount > 1 ? platform::Fmt("{0} x{1}", config->displayName, box->amount)
                                                 : config->displayName;
      const qv::ArtSettings* art = gameController->artSettings.get();
      // The picture changes only when an art pack with an icon path is found; otherwise the image
      // keeps the sprite it has.
      if (const LootboxArtPack* pack =
              art ? LootboxOpeningUI::ArtPackFor(&kinds, art->lootboxSettings->artPacks, box->lootboxId) : nullptr;
          pack && lootboxAwardImage && !pack->chestIcon.empty())
        lootboxAwardImage->sprite = platform::Resources::LoadSprite(pack->chestIcon);
    } else {
      DevLog::LogError(this, "[Offer] The offer's lootbox \"{0}\" is not a lootbox of the settings.",
                       box->lootboxId);
    }
  }

  const RewardDefinition* coins = FirstCurrency(*definition, s.softCurrencyDefinition);
  SetActive(coinsAwardParent.get(), coins != nullptr);
  if (coins && coinsAwardText) coinsAwardText->text = std::to_string(coins->amount);
  // A plus stands between two shown parts: gems + coins + box.
  SetActive(plusLeftParent.get(), gems != nullptr && coins != nullptr);
  // With gems and a box but no coins, the left plus is off and this one joins the two. A box alone
  // gets no plus at all.
  SetActive(plusRightParent.get(), box != nullptr && (gems != nullptr || coins != nullptr));
  // Sets the time at once, so the card does not show an earlier offer's text until the next frame.
  UpdateTimer();
}

void OfferStartPackUI::Update() { UpdateTimer(); }

void OfferStartPackUI::UpdateTimer() {
  // Offers without a time limit leave the text alone; its parent was already hidden in
  // SetOfferData.
  if (!myOfferState_ || !offerTimerText || !myOfferState_->definition ||
      !myOfferState_->definition->timed)
    return;
  // The offer controller's clock comes first, the same one the popup uses to test for expiry, so
  // countdown and expiry agree.
  const platform::DateTime now = offerController ? offerController->Now() : platform::DateTime::UtcNow();
  offerTimerText->text =
      TimerText(myOfferState_->RemainingTime(now), timerFormatString, timerFormatStringDays);
}

// The order matters: currencies and boxes are granted first, then the offer is discarded, and only
// then does the presentation begin. An interrupted presentation therefore costs the player no
// reward.
void OfferStartPackUI::AcceptOffer() {
  // Only the offer that exists now is granted, and the whole presentation
  // uses that one offer.
  if (!offerController || !offerController->CurrentOffer || Presenting()) return;
  // Shares ownership of the definition, because the offer is discarded further down while its
  // rewards are still being read.
  std::shared_ptr<const OfferDefinition> offer = offerController->CurrentOffer->definition;
  auto* definition = dynamic_cast<const GameOfferDefinition*>(offer.get());
  if (!definition) return;
  const OfferSettings fallback;
  const OfferSettings& s = Settings() ? *Settings() : fallback;

  CurrencyController* wallets = gameController ? gameController->currencies.Get() : nullptr;
  // Each entry is credited by matching its id against the two configured currencies; an entry with
  // another id adds nothing.
  for (const RewardDefinition& reward : definition->currencyRewards) {
    if (!wallets) break;
    if (reward.handlerID == s.hardCurrencyDefinition)
      wallets->HardCurrency().AddHardCurrency(reward.amount);
    else if (reward.handlerID == s.softCurrencyDefinition)
      wallets->SoftCurrency().AddSoftCurrency(BigValue(static_cast<double>(reward.amount)));
  }
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  LootboxController* boxes = items ? items->lootboxes.get() : nullptr;
  const LootboxSettings* kinds =
      gameController && gameController->gameSettings ? gameController->gameSettings->lootboxSettings.get() : nullptr;
  for (const LootboxRewardDefinition& reward : definition->lootboxRewards) {
    const LootboxConfig* config = kinds ? kinds->GetLootbox(reward.lootboxId) : nullptr;
    // An unknown box is logged and skipped, so the remaining rewards are still granted.
    if (!config || !boxes) {
      DevLog::LogError(this, "[Offer] The offer's lootbox \"{0}\" could not be granted.", reward.lootboxId);
      continue;
    }
    // Each box is added singly. With an amount of 2 the player owns two more boxes; Present later
    // takes one to open and the other stays in the inventory.
    for (int i = 0; i < reward.amount; ++i) boxes->AddLootbox(config->uniqueID);
  }

  // Listeners hear true before the offer is discarded; the matching false comes at the end of
  // Present if the card still exists.
  OnKeepOfferDelayedEvent.Invoke(true);
  // Held as a reference and not as a plain pointer, because the layer can disappear with its
  // screen during the waits in Present.
  const platform::Ref<TutorialUI> blocker(RaiseBlocker());
  offerController->DiscardLastChanceOpportunity();
  if (successParticles) successParticles->Play();

  // Particles only: the wallets were credited above.
  if (MainMenuUI* menu = MainMenu(gameController)) {
    auto fly = [](GenericUICounter* counter, platform::GameObject* from, int amount) {
      ParticleAttractorLinear* parts = counter ? counter->partsToIcon.get() : nullptr;
      // Without an emitter, a starting point or a visible counter there is no effect, and the
      // grant is not affected.
      if (!parts || !from || !counter->gameObject()->activeInHierarchy()) return;
      // The number of particles is capped by the counter. With particleAmount 20, a reward of 500
      // sends 20 and a reward of 5 sends 5; a particleAmount of 0 still sends one.
      parts->Emit(from->transform().position(), std::min(amount, std::max(1, counter->particleAmount)));
    };
    if (const RewardDefinition* gems = FirstCurrency(*definition, s.hardCurrencyDefinition))
      fly(menu->gemCounter.get(), gemsAwardParent.get(), gems->amount);
    if (const RewardDefinition* coins = FirstCurrency(*definition, s.softCurrencyDefinition))
      fly(menu->coinCounter.get(), coinsAwardParent.get(), coins->amount);
  }

  // On the hub, so hiding the card or its popup does not cut it short.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  // Moving the shared pointer into the routine keeps the definition alive across its waits, after
  // this method has returned.
  presentation_ = host->StartCoroutine(Present(std::move(offer), blocker));
}

// Puts the tutorial layer on top to block taps. Its active state and sibling position are saved
// before either is changed, as LowerBlocker needs the original values. Returns null when there is
// no layer, and the presentation then runs without a block.
TutorialUI* OfferStartPackUI::RaiseBlocker() {
  MainMenuUI* menu = MainMenu(gameController);
  TutorialUI* layer = menu ? menu->tutorialUI.get() : nullptr;
  if (!layer) {
    DevLog::LogWarning(this, "[Offer] The main menu has no tutorial layer; taps are not blocked while the pack is presented.");
    return nullptr;
  }
  // The popup is made after the layer, so the layer goes to the top for the
  // presentation and back to its place after it.
  layerWasActive_ = layer->gameObject()->activeSelf();
  layerSibling_ = layer->transform()->GetSiblingIndex();
  SetActive(layer->gameObject(), true);
  layer->transform()->SetAsLastSibling();
  layer->ShowCompleteOverlay();
  return layer;
}

// Undoes RaiseBlocker: the overlay goes, the layer returns to its old position, and it is switched
// off only if it was off before and no tutorial is using it now. A null layer means there is
// nothing to undo.
void OfferStartPackUI::LowerBlocker(TutorialUI* layer) {
  if (!layer) return;
  layer->HideCompleteOverlay();
  if (layerSibling_ >= 0) layer->transform()->SetSiblingIndex(layerSibling_);
  // Put away again unless a tutorial has taken the layer meanwhile.
  using HandState = TutorialHand::TutorialHandState;
  // A layer without a hand is treated as having a hidden one. A hand that is still fading in
  // already counts as a tutorial in progress.
  const HandState hand = layer->tutorialHand ? layer->tutorialHand->CurrentState() : HandState::Hidden;
  const bool tutorialShown = (gameController && gameController->links.tutorialActive &&
                              gameController->links.tutorialActive()) ||
                             (layer->tutorialFocus && layer->tutorialFocus->IsVisible()) ||
                             hand == HandState::BecomingVisible || hand == HandState::Visible;
  if (!layerWasActive_ && !tutorialShown) SetActive(layer->gameObject(), false);
}

platform::Routine OfferStartPackUI::Present(std::shared_ptr<const OfferDefinition> offer,
                                            platform::Ref<TutorialUI> blocker) {
  // The routine may run on the hub after the card is destroyed, so members may be used after a
  // wait only once this reference has been tested.
  const platform::Ref<OfferStartPackUI> self(this);
  co_await platform::Wait(closeDelay);
  if (!self) {
    // The card went with its screen; the input must still come back.
    if (blocker) blocker->HideCompleteOverlay();
    co_return;
  }
  // The popup listens to this event and closes itself, so it starts to leave before the box
  // opening appears.
  OnCloseDelayedEvent.Invoke();
  auto* definition = dynamic_cast<const GameOfferDefinition*>(offer.get());
  if (definition && !definition->lootboxRewards.empty()) {
    ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
    LootboxController* boxes = items ? items->lootboxes.get() : nullptr;
    // Takes the box that AcceptOffer added out of the inventory. Only the first lootbox reward is
    // opened here; boxes of further entries stay with the player.
    std::optional<LootboxDefinition> box =
        boxes ? boxes->PopLootbox(definition->lootboxRewards.front().lootboxId) : std::nullopt;
    LootboxOpeningUI* opening = LootboxOpeningUI::Shared(gameController);
    // A box that cannot be popped is not opened; the player still owns it.
    if (box && opening)
      opening->OpenLootbox(*box);
    else
      DevLog::LogWarning(this, "[Offer] The offered lootbox \"{0}\" could not be opened now.",
                         definition->lootboxRewards.front().lootboxId);
  }
  // Taps stay blocked a little longer after the box opening was requested. The card can disappear
  // during this wait too, hence the second test.
  co_await platform::Wait(releaseDelay);
  if (!self) {
    if (blocker) blocker->HideCompleteOverlay();
    co_return;
  }
  OnKeepOfferDelayedEvent.Invoke(false);
  LowerBlocker(blocker.get());
}

bool OfferStartPackUI::ReceiveMessage(std::string_view name, const std::any&) {
  // Returning false tells the sender that the message was not handled here.
  if (name != "AcceptOffer") return false;
  AcceptOffer();
  return true;
}

}  // namespace qv
