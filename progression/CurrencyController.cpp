#include "progression/CurrencyController.h"

#include "core/BaseGameController.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/LaunchCounter.h"
#include "progression/Currency.h"

namespace qv {

namespace {
constexpr const char* kIgnore = "ignore";
}

bool SoftCurrency::AddSoftCurrency(const BigValue& amount) {
  if (!Gain(amount, kIgnore)) return false;
  OnSoftCurrencyChanged.Invoke(Current());
  return true;
}

bool SoftCurrency::RemoveSoftCurrency(const BigValue& amount) {
  if (!Spend(amount, kIgnore)) return false;
  OnSoftCurrencyChanged.Invoke(Current());
  OnSoftCurrencySpent.Invoke(amount);
  return true;
}

bool HardCurrency::AddHardCurrency(int amount) {
  if (!Gain(amount, kIgnore)) return false;
  OnHardCurrencyChanged.Invoke(Current());
  return true;
}

bool HardCurrency::RemoveHardCurrency(int amount) {
  if (!Spend(amount, kIgnore)) return false;
  OnHardCurrencyChanged.Invoke(Current());
  OnHardCurrencySpent.Invoke(amount);
  return true;
}

bool CurrencyController::LoadData() {
  const bool read = PersistedGameBehaviour<CurrencyState>::LoadData();
  State().softCurrency.Initialize(this);
  State().hardCurrency.Initialize(this);
  return read;
}

void CurrencyController::OnInitialize() {
  if (const qv::GameSettings* root = GameSettings()) settings = root->currencySettings;
  const bool stored = LoadData();
  // The launch count grows only when the application comes back from the
  // background, so a player who never leaves it still reads 0; a stored
  // wallet record shows the grant was already made.
  GameBehaviour* record = gameController ? gameController->analytics.Behaviour() : nullptr;
  LaunchCounter* launches = dynamic_cast<LaunchCounter*>(record);
  if (!stored && launches && launches->LaunchCount() == 0)
    SoftCurrency().AddSoftCurrency(BigValue(settings.startSoftCurrency));
}

}  // namespace qv
