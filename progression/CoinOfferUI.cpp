#include "progression/CoinOfferUI.h"

#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/SharedPopups.h"
#include "core/UIBehaviour.h"
#include "platform/assets/Resources.h"
#include "platform/scene/Scene.h"
#include "progression/CurrencyController.h"
#include "items/IAPSettings.h"
#include "toolkit/DevLog.h"

namespace qv {

int CoinItemUI::ParticleCoins(int cost) {
  return cost > 0 ? static_cast<int>(std::sqrt(static_cast<double>(cost))) : 0;
}

void CoinItemUI::InitItemUI(const CoinItem& item) {
  storedItem_ = item;
  if (!bound_) {
    bound_ = true;
    if (purchaseButton) purchaseButton->onClick.AddListener([this] { OnClickPurchaseItem(); });
  }
  if (priceText) priceText->text = std::to_string(item.cost);
  if (titleText) titleText->text = item.title;
  if (iapImage && !item.sprite.empty()) iapImage->sprite = platform::Resources::LoadSprite(item.sprite);
}

void CoinItemUI::OnClickPurchaseItem() {
  // One exchange at a time: a tap while the bar slides in buys nothing more.
  if (purchasing_) return;
  purchasing_ = true;
  const platform::Ref<CoinItemUI> self(this);
  if (MessageBarBase* bar = UIMessageBar(gameController))
    bar->ShowPanel("Purchasing...", [self] {
      if (self) self->Exchange();
    });
  else
    Exchange();
}

void CoinItemUI::Exchange() {
  GameController* hub = gameController;
  CurrencyController* wallets = hub ? hub->currencies.Get() : nullptr;
  MessageBarBase* bar = UIMessageBar(hub);
  const int cost = storedItem_.cost;
  if (wallets && cost >= 0 && wallets->HardCurrency().CanAfford(cost)) {
    if (bar) bar->HidePanel(0);
    wallets->HardCurrency().RemoveHardCurrency(cost);
    wallets->SoftCurrency().AddSoftCurrency(storedItem_.reward);
    if (getCoinsParticles) getCoinsParticles->Play();
    if (BaseUIController* ui = UIRoot(hub)) {
      platform::Vector3 from = iapImage ? iapImage->transform()->position() : transform()->position();
      from = from + platform::Vector3(0, 0, 5);
      ui->SpawnCoinParticles(from, ParticleCoins(cost));
    }
    Report(true);
    return;
  }
  const qv::GameSettings* settings = GameSettings();
  const std::string text = settings ? settings->iapSettings->notEnoughGem : IAPSettings().notEnoughGem;
  if (!bar) {
    Report(false);
    return;
  }
  bar->ShowPanel(text);
  const platform::Ref<CoinItemUI> self(this);
  bar->HidePanel(2, [self] {
    if (self) self->purchasing_ = false;
  });
  // The shop hears of the refusal at once; the tile stays busy while the text shows.
  if (onPurchase) onPurchase(false);
}

void CoinItemUI::Report(bool success) {
  purchasing_ = false;
  if (onPurchase) onPurchase(success);
}

void CoinOfferUI::OnInitialize() {
  UIElement::OnInitialize();
  for (auto& tile : tiles)
    if (tile) gameObject()->scene()->Destroy(tile->gameObject());
  tiles.clear();
  const qv::GameSettings* settings = GameSettings();
  if (!settings) return;
  const std::vector<CoinItem> packs = settings->iapSettings->coinItemList;
  for (const CoinItem& pack : packs) {
    if (!pack.enabled) continue;
    const platform::GameObject* source =
        pack.coinPrefab.empty() ? nullptr : platform::Resources::LoadTemplate(pack.coinPrefab);
    if (!source) {
      DevLog::LogWarning(this, "[Shop] No tile template \"" + pack.coinPrefab + "\" for the coin pack \"" +
                                   pack.title + "\"; the pack is not listed.");
      continue;
    }
    platform::GameObject* copy = gameObject()->scene()->Instantiate(*source, coinHolder.get());
    CoinItemUI* tile = copy ? copy->GetComponent<CoinItemUI>() : nullptr;
    if (!tile) {
      DevLog::LogWarning(this, "[Shop] The template \"" + pack.coinPrefab + "\" holds no CoinItemUI; the coin pack \"" +
                                   pack.title + "\" is not listed.");
      if (copy) gameObject()->scene()->Destroy(copy);
      continue;
    }
    copy->transform().SetLocalScale(platform::Vector3(1, 1, 1));
    tile->Initialize(this);
    tile->onPurchase = [self = platform::Ref<CoinOfferUI>(this)](bool ok) {
      if (self && self->onPurchase) self->onPurchase(ok);
    };
    tile->InitItemUI(pack);
    tiles.emplace_back(tile);
  }
}

}  // namespace qv
