/*
 * Plays the opening of one lootbox as a run of stages: Opening, Overview, Closing and back to
 * Hidden. OpenLootbox stores the box and dresses the chest, and a tap then triggers the chest
 * animation. Animations call back by name through ReceiveMessage; one such message starts the
 * Reveal coroutine, which hands the items to the single card one after another. Coroutine and card
 * share isSpawning: the card's own animation messages move it on, and Reveal polls it to know when
 * the next item may come. The stage guards reveal, skip and claim against messages or taps that
 * arrive late.
 */
#include "items/screens/LootboxOpeningUI.h"

#include <utility>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "core/SoundSettings.h"
#include "core/UIBehaviour.h"
#include "items/ItemController.h"
#include "items/LootboxArtSettings.h"
#include "items/LootboxSettings.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/assets/Resources.h"
#include "platform/serial/Fields.h"
#include "platform/ui/TweenAnimation.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

std::shared_ptr<platform::Sprite> SpriteOrNone(const std::string& path) {
  return path.empty() ? nullptr : platform::Resources::LoadSprite(path);
}

// An empty path keeps the picture the image already has, so an art pack may leave some of its
// parts out.
void SetSprite(const platform::Ref<platform::Image>& image, const std::string& path) {
  if (image && !path.empty()) image->sprite = SpriteOrNone(path);
}

}  // namespace

// --- the card -----------------------------------------------------------------

void LootboxCardUI::OnInitialize() {
  if (ItemSlotUI* slot = itemSlot.get()) slot->Initialize(this);
}

// Puts the card back to its starting state for the next item and picks the reveal animation by
// rarity; Common and Rare share one. The speed returns to 1 because a tap on the previous card may
// have raised it.
void LootboxCardUI::Spawn(const ItemPtr& item) {
  SetData(item);
  platform::Animator* anim = animator.get();
  AnimatorExtension::SetFloat(anim, animHurrySpeed, 1);
  // An animator trigger stays set until a transition uses it. A close request left over from
  // ForceHide could otherwise shut the new card at once.
  AnimatorExtension::ResetTrigger(anim, animCardShow);
  AnimatorExtension::ResetTrigger(anim, animCardClose);
  isSpawning = 0;
  switch (item ? item->rarity : ItemRarity::INVALID) {
    case ItemRarity::Common:
    case ItemRarity::Rare:
      AnimatorExtension::SetTrigger(anim, animCardShow);
      break;
    case ItemRarity::Epic:
      AnimatorExtension::SetTrigger(anim, animCardShowEpic);
      break;
    case ItemRarity::Legendary:
      AnimatorExtension::SetTrigger(anim, animCardShowLegendary);
      break;
    default:
      break;
  }
}

void LootboxCardUI::SetData(const ItemPtr& item) {
  if (!item) return;
  ShowItemInSlot(item);
  if (titleText) titleText->text = item->name;
  // The first entry for the rarity wins; without one the banner keeps its colour.
  for (const BannerRarityColor& c : rarityColors)
    if (c.rarity == item->rarity) {
      if (bannerImage) bannerImage->color = c.mainColor;
      break;
    }
  // The list is indexed by the numeric value of the rarity, so its order must follow the enum: a
  // rarity of value 2 turns on element 2 and turns the others off.
  for (size_t i = 0; i < rarityParticles.size(); ++i)
    if (platform::GameObject* fx = rarityParticles[i].get())
      fx->SetActive(static_cast<int>(i) == static_cast<int>(item->rarity));
  // Kept for RevealAnimationDone, which is called by name and gets no item, yet has to choose the
  // sound.
  currentRarity = item->rarity;
  if (rarityText) rarityText->text = std::string(platform::serial::EnumToName(item->rarity));
}

void LootboxCardUI::RevealAnimationDone() {
  // Set before the sound lookup, so a card without sound settings can still be closed by a tap.
  isSpawning = 1;
  SoundSettings* sounds = soundSettings();
  if (!sounds) return;
  switch (currentRarity) {
    case ItemRarity::Common: PlaySFX(sounds->SFX.commonUpgrade); break;
    case ItemRarity::Rare: PlaySFX(sounds->SFX.rareUpgrade); break;
    case ItemRarity::Epic: PlaySFX(sounds->SFX.epicUpgrade); break;
    case ItemRarity::Legendary: PlaySFX(sounds->SFX.legendaryUpgrade); break;
    default: break;
  }
}

// The first tap during a reveal speeds it up, from 1 to 50 by default; a tap after it closes the
// card. At -1 the card is hidden and the tap does nothing.
void LootboxCardUI::OnClick() {
  if (isSpawning == 1)
    AnimatorExtension::SetTrigger(animator.get(), animCardClose);
  else if (isSpawning == 0)
    AnimatorExtension::SetFloat(animator.get(), animHurrySpeed, hurrySpeed);
}

// Used by skip. The show trigger is withdrawn so that a reveal not yet begun can't start after the
// close request. isSpawning is left alone here and changes when the Hide message arrives.
void LootboxCardUI::ForceHide() {
  AnimatorExtension::ResetTrigger(animator.get(), animCardShow);
  AnimatorExtension::SetTrigger(animator.get(), animCardClose);
}

void LootboxCardUI::Hide() {
  // This value is what lets the waiting Reveal coroutine go on to the next item.
  isSpawning = -1;
  RestartAllTweens(gameObject());
}

void LootboxCardUI::Remove() { EmptySlot(); }

void LootboxCardUI::ShowItemInSlot(const ItemPtr& item) {
  if (ItemSlotUI* slot = itemSlot.get()) slot->Equip(item);
}

void LootboxCardUI::EmptySlot() {
  if (ItemSlotUI* slot = itemSlot.get()) slot->UnEquip();
}

// The names come from animation events, so renaming one here means changing the animations as
// well. Unknown names return false, and AnswersMessage must list the same names.
bool LootboxCardUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "RevealAnimationDone") RevealAnimationDone();
  else if (name == "Hide") Hide();
  else if (name == "Remove") Remove();
  else return false;
  return true;
}

bool LootboxCardUI::AnswersMessage(std::string_view name) const {
  return name == "RevealAnimationDone" || name == "Hide" || name == "Remove";
}

// --- the screen ---------------------------------------------------------------

void LootboxOpeningUI::OnInitialize() {
  if (LootboxCardUI* card = lootCard.get()) card->Initialize(this);
  if (InventoryUIController* grid = Inventory.get()) grid->Initialize(this);
  // Guards against a second initialization, which would otherwise attach the skip handler twice.
  if (!bound_) {
    bound_ = true;
    if (skipButton) skipButton->onClick.AddListener([this] { OnSkipClick(); });
  }
  // The shared screen's claim is the item controller's: the inventory, the
  // lootbox controller and analytics take the box first.
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  // sharedInstance is read only here, so a separate copy of the screen must clear it before it is
  // initialized; clearing it later does not detach the listener.
  if (items && sharedInstance)
    EventExtensions::AddLazyListener(onClaimContents, this, "ItemClaim",
                                     [itemsRef = platform::Ref<ItemController>(items)](const LootboxDefinition& box) {
                                       if (itemsRef) itemsRef->onClaimContents.Invoke(box);
                                     });
}

// Null without a UI root or when the root's opening screen is of another type, so callers have to
// test it.
LootboxOpeningUI* LootboxOpeningUI::Shared(GameController* hub) {
  BaseUIController* ui = UIRoot(hub);
  return ui ? dynamic_cast<LootboxOpeningUI*>(ui->LootboxOpening()) : nullptr;
}

// The result points into packs and is valid only as long as that vector is.
const LootboxArtPack* LootboxOpeningUI::ArtPackFor(const LootboxSettings* kinds,
                                                   const std::vector<LootboxArtPack>& packs, const std::string& id) {
  if (packs.empty()) {
    DevLog::LogWarning(nullptr, "[Lootbox] No lootbox art packs; the chest keeps its pictures.");
    return nullptr;
  }
  const LootboxConfig* kind = kinds ? kinds->GetLootbox(id) : nullptr;
  if (!kind) {
    DevLog::LogWarning(nullptr, "[Lootbox] No lootbox kind \"" + id + "\"; the first art pack is shown.");
    return &packs.front();
  }
  // With three packs, indexes 0 to 2 are valid; 3 or -1 falls back to the first pack.
  if (kind->artPack < 0 || kind->artPack >= static_cast<int>(packs.size())) {
    DevLog::LogWarning(nullptr, "[Lootbox] Art pack " + std::to_string(kind->artPack) + " of \"" + id +
                                    "\" does not exist; the first art pack is shown.");
    return &packs.front();
  }
  return &packs[static_cast<size_t>(kind->artPack)];
}

void LootboxOpeningUI::OpenLootbox(const LootboxDefinition& box) {
  boxToOpen = box;
  const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  // A named static lets the conditional below yield a reference. With a temporary there, the packs
  // would be copied and the returned pointer would dangle inside the if body.
  static const std::vector<LootboxArtPack> kNoPacks;
  if (const LootboxArtPack* pack = ArtPackFor(settings ? settings->lootboxSettings.get() : nullptr,
                                              art ? art->lootboxSettings->artPacks : kNoPacks, box.id)) {
    openChestTrigger = pack->openingAnimation;
    SetSprite(chestTop, pack->chestTop);
    SetSprite(chestBottom, pack->chestBottom);
    SetSprite(coin, pack->coin);
    SetSprite(coinFront, pack->coinFront);
  } else if (openChestTrigger.Parameter().empty()) {
    // Without a pack, the trigger of an earlier box is kept; this default applies only when none
    // has been named yet.
    openChestTrigger = AnimatorParameter("OpenChest");
  }
  OpenMenu();
}

// Resets what the last box left behind: stage, claim flag, claim button, pending animator triggers
// and the skip button, which ShowOverview had switched off.
void LootboxOpeningUI::OpenMenu() {
  stage_ = Stage::Opening;
  claimed_ = false;
  // A claim button left on by the last box would claim this one unseen.
  if (ClaimButton) ClaimButton->SetInteractable(false);
  SetActive(animator ? animator->gameObject() : gameObject(), true);
  platform::Animator* anim = animator.get();
  // A trigger still pending from the last box would open this chest, or jump to its overview,
  // without a tap.
  AnimatorExtension::ResetTrigger(anim, openChestTrigger);
  AnimatorExtension::ResetTrigger(anim, overviewTrigger);
  if (anim) {
    anim->ResetTrigger("Hide");
    anim->SetTrigger("Show");
  }
  if (skipButton) {
    SetActive(skipButton->gameObject(), !isTutorial);
    for (platform::TweenAnimation* t : skipButton->gameObject()->GetComponents<platform::TweenAnimation>())
      t->Rewind();
  }
  StartCoroutine(EnableClickLater(clickEnableAfter));
}

platform::Routine LootboxOpeningUI::EnableClickLater(float seconds) {
  co_await platform::Wait(seconds);
  EnableClick();
}

void LootboxOpeningUI::EnableClick() {
  waitForUserClick = true;
  onWaitingUserInput.Invoke();
}

// One tap handler for two phases: while the screen waits, a tap opens the chest; otherwise it goes
// to the card, which speeds up or closes.
void LootboxOpeningUI::OnLootboxScreenClick() {
  if (waitForUserClick) {
    AnimatorExtension::SetTrigger(animator.get(), openChestTrigger);
    onUserFirstClick.Invoke();
  } else if (LootboxCardUI* card = lootCard.get()) {
    card->OnClick();
  }
}

void LootboxOpeningUI::PlayCoinFlipSound() {
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.lootboxCoinFlip);
}

void LootboxOpeningUI::PlayChestBurstSound() {
  if (SoundSettings* sounds = soundSettings()) PlaySFX(sounds->SFX.lootboxChestBurst);
}

void LootboxOpeningUI::StartCardReveal() {
  // From here on, taps go to the card instead of the chest.
  waitForUserClick = false;
  // A message arriving after a skip finds the stage past Opening, and a repeated one finds the
  // reveal running; neither may start a second run on the same card.
  if (stage_ != Stage::Opening || reveal_.IsRunning()) return;
  reveal_ = StartCoroutine(Reveal(boxToOpen.loot));
}

// Takes the loot by value, so the coroutine owns its list across frames even if boxToOpen is
// replaced. Each item holds the loop until the card reports -1. An empty box goes straight to the
// overview, and a card that has disappeared ends the loop early with the overview still shown.
platform::Routine LootboxOpeningUI::Reveal(std::vector<ItemPtr> loot) {
  for (const ItemPtr& item : loot) {
    LootboxCardUI* card = lootCard.get();
    if (!card) break;
    card->Spawn(item);
    while (lootCard && (lootCard->isSpawning == 0 || lootCard->isSpawning == 1)) co_await platform::NextFrame{};
    co_await platform::NextFrame{};
  }
  ShowOverview();
}

// The end of a reveal that ran its course. A skip does not pass through here, so onOverviewShown
// is not raised for it.
void LootboxOpeningUI::ShowOverview() {
  stage_ = Stage::Overview;
  if (skipButton) SetActive(skipButton->gameObject(), false);
  AnimatorExtension::SetTrigger(animator.get(), overviewTrigger);
  FillOverview();
  onOverviewShown.Invoke();
}

void LootboxOpeningUI::OnSkipClick() {
  // Only while the chest or the cards are on show: a skip in the overview or
  // while closing would stop the close wait and onClose would never come.
  if (stage_ != Stage::Opening) return;
  stage_ = Stage::Overview;
  waitForUserClick = false;
  // Stops the reveal and also a click delay still running. After a skip within the first 0.25
  // seconds, that delay would otherwise set waitForUserClick again during the overview.
  StopAllCoroutines();
  if (LootboxCardUI* card = lootCard.get()) card->ForceHide();
  FillOverview();
  AnimatorExtension::SetTrigger(animator.get(), skipTrigger);
}

void LootboxOpeningUI::EnableClaimButton() {
  if (ClaimButton) ClaimButton->SetInteractable(true);
}

void LootboxOpeningUI::ClickClaimLootbox() {
  // One claim per box: the button goes off at the first tap.
  if (claimed_ || stage_ != Stage::Overview) return;
  // Set before the event is raised, so a listener that calls back into the claim can't take the
  // box twice. The button state alone would not do, because a claim can also arrive by name
  // through ReceiveMessage.
  claimed_ = true;
  if (ClaimButton) ClaimButton->SetInteractable(false);
  onClaimContents.Invoke(boxToOpen);
  Close();
}

void LootboxOpeningUI::Close() {
  stage_ = Stage::Closing;
  if (animator) animator->SetTrigger("Hide");
  StartCoroutine(CloseLater(closeDuration));
}

// Leaves the hide animation closeDuration seconds before onClose is raised.
platform::Routine LootboxOpeningUI::CloseLater(float seconds) {
  co_await platform::WaitRealtime(seconds);
  // If another box was opened during the wait, the stage is already Opening and must not be
  // overwritten with Hidden.
  if (stage_ == Stage::Closing) stage_ = Stage::Hidden;
  onClose.Invoke();
}

// Lists the whole box, not just the cards shown so far, so a skip after the first of five items
// still shows all five.
void LootboxOpeningUI::FillOverview() {
  if (InventoryUIController* grid = Inventory.get()) grid->InitializeItems(boxToOpen.loot);
}

bool LootboxOpeningUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "OnLootboxScreenClick") OnLootboxScreenClick();
  else if (name == "ClickClaimLootbox") ClickClaimLootbox();
  else if (name == "OnSkipClick") OnSkipClick();
  else if (name == "PlayCoinFlipSound") PlayCoinFlipSound();
  else if (name == "PlayChestBurstSound") PlayChestBurstSound();
  else if (name == "StartCardReveal") StartCardReveal();
  else if (name == "EnableClaimButton") EnableClaimButton();
  else return false;
  return true;
}

// Must name exactly what ReceiveMessage handles; a new message has to be added in both places.
bool LootboxOpeningUI::AnswersMessage(std::string_view name) const {
  return name == "OnLootboxScreenClick" || name == "ClickClaimLootbox" || name == "OnSkipClick" ||
         name == "PlayCoinFlipSound" || name == "PlayChestBurstSound" || name == "StartCardReveal" ||
         name == "EnableClaimButton";
}

}  // namespace qv
