#include "items/screens/LootNotificationUI.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenSystem.h"

namespace qv {

void LootNotificationUI::OnInitialize() {
  if (myRect) myRect->SetAnchoredPosition({myRect->anchoredPosition().x, 0});
}

bool LootNotificationUI::IsActive() const { return gameObject()->activeInHierarchy(); }

void LootNotificationUI::SetUpLootNotifications(LootNotificationStack* hud, ItemRarity rarity, platform::Color,
                                                int count) {
  myHud_ = hud;
  const LootNotificationData* data = &commonLootData;
  if (rarity == ItemRarity::Rare) data = &rareLootData;
  if (rarity == ItemRarity::Epic) data = &epicLootData;
  if (rarity == ItemRarity::Legendary) data = &legendaryLootData;
  SetLootData(count, *data);
  platform::TweenSystem* tweens = platform::TweenSystem::Current();
  if (tweens && notification) tweens->Complete(notification.get(), false);
  gameObject()->SetActive(true);
  if (tweens && notification) tweens->Restart(notification.get(), showTween, true);
}

void LootNotificationUI::SetLootData(int, const LootNotificationData& data) {
  if (lootPanelImage) lootPanelImage->sprite = data.gradientSprite;
  if (lootChestImage) lootChestImage->sprite = data.chestSprite;
  if (shineImage) shineImage->color = data.lootShineColor;
  if (lootText) lootText->text = data.lootText;
}

void LootNotificationUI::Hide() { gameObject()->SetActive(false); }

void LootNotificationStack::OnInitialize() {
  for (auto& banner : banners)
    if (banner) gameObject()->scene()->Destroy(banner->gameObject());
  banners.clear();
  lastIndex = 0;
  if (!bannerTemplate) return;
  platform::Transform* holder = bannerHolder ? bannerHolder.get() : transform();
  for (int i = 0; i < poolSize; ++i) {
    platform::GameObject* copy = gameObject()->scene()->Instantiate(*bannerTemplate, holder);
    auto* banner = copy->GetComponent<LootNotificationUI>();
    if (!banner) continue;
    if (banner->myRect) banner->myRect->SetAnchoredPosition({settings.startAnchorPosition, 0});
    banner->Initialize(this);
    banner->Hide();
    banners.emplace_back(banner);
  }
}

void LootNotificationStack::ShowLootPickUpNotification(ItemRarity rarity, platform::Color colour, int count) {
  if (banners.empty()) return;
  const int n = static_cast<int>(banners.size());
  lastIndex = (lastIndex + 1) % n;
  // Newest on top, each older one a gap lower.
  for (int i = 0; i < n; ++i) {
    LootNotificationUI* banner = banners[static_cast<size_t>((lastIndex - i + n) % n)].get();
    if (banner && banner->myRect)
      banner->myRect->SetAnchoredPosition({settings.startAnchorPosition, -settings.gapInBetween * static_cast<float>(i)});
  }
  if (LootNotificationUI* banner = banners[static_cast<size_t>(lastIndex)].get())
    banner->SetUpLootNotifications(this, rarity, colour, count);
}

}  // namespace qv
