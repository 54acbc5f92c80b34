/*
 * Turns a balance change into a short running count on a label that ends with an icon bump.
 * Initialize subscribes to the event and shows the balance at once; each later change stores the
 * new target and replaces any running count. Coins run through Count and the BigValue fields, gems
 * through CountInt and the int fields, and both share one routine handle, so a counter runs one
 * count at a time.
 */
#include "screens/GenericUICounter.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/text/Format.h"
#include "progression/CurrencyController.h"

namespace qv {

// Without art settings the limit is 6. The coin text uses it; integers are printed in full.
int GenericUICounter::truncateLimit() const {
  const qv::ArtSettings* art = gameController && gameController->artSettings
                                   ? gameController->artSettings.get()
                                   : nullptr;
  return art ? art->currencyTruncateLimit : 6;
}

void GenericUICounter::Initialize(GameController* hub, const BigValue& baseValue,
                                  ValueEvent& counterEvent) {
  GameBehaviour::Initialize(hub);
  oldValue = baseValue;
  // Lazily, so a second initialisation does not count every change twice.
  EventExtensions::AddLazyListener(counterEvent, this, &GenericUICounter::CheckUpdate);
  UpdateAmount(baseValue, false);
}

void GenericUICounter::Initialize(GameController* hub, int baseValue, IntEvent& counterEvent) {
  GameBehaviour::Initialize(hub);
  // UpdateIntAmount does not write oldIntValue, so it is set here; otherwise the first gain on 50
  // gems would count up from 0.
  oldIntValue = baseValue;
  EventExtensions::AddLazyListener(counterEvent, this, &GenericUICounter::CheckIntUpdate);
  UpdateIntAmount(baseValue, false);
}

void GenericUICounter::Bump() {
  if (!icon) return;
  CompleteTweens(icon.get(), iconAnimation);
  RestartTweens(icon.get(), iconAnimation);
}

void GenericUICounter::UpdateAmount(const BigValue& amount, bool tween) {
  // Each step stores the amount shown, so a coin count replaced midway goes on from what the
  // player sees.
  oldValue = amount;
  if (amountText) amountText->text = amount.ValueStringNonTruncated(truncateLimit());
  if (tween) Bump();
}

void GenericUICounter::UpdateIntAmount(int amount, bool tween) {
  oldValue = BigValue(amount);
  if (amountText) amountText->text = platform::Fmt("{0:n0}", amount);
  if (tween) Bump();
}

void GenericUICounter::Restart(platform::Routine routine) {
  if (routineRunning_) routineRunning_.Stop();
  // On the hub, so the count goes on while the counter is hidden.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  routineRunning_ = host->StartCoroutine(std::move(routine));
}

void GenericUICounter::CheckUpdate(const BigValue& amount) {
  newValue = amount;
  // Count reads this member; left at 1 or more by the last count, it would skip the loop and make
  // the value jump.
  progress = 0;
  Restart(Count());
}

void GenericUICounter::CheckIntUpdate(int amount) {
  newIntValue = amount;
  Restart(CountInt());
}

platform::Routine GenericUICounter::Count() {
  // The routine runs on the hub and can outlive the counter, so this reference is tested after
  // each wait before a member is touched.
  const platform::Ref<GenericUICounter> self(this);
  co_await platform::Wait(tickerDelay);
  if (!self) co_return;
  const float step = 0.02f;
  const float increment = step / tickerDuration;
  // A copy, because UpdateAmount overwrites oldValue. With the default 0.3 s the increment is 0.02
  // / 0.3, about 0.067, which makes about 15 steps.
  const BigValue start = oldValue;
  while (progress < 1) {
    UpdateAmount(BigValue::Lerp(start, newValue, progress), false);
    progress += increment;
    co_await platform::Wait(step);
    if (!self) co_return;
  }
  UpdateAmount(newValue, true);
}

platform::Routine GenericUICounter::CountInt() {
  const platform::Ref<GenericUICounter> self(this);
  co_await platform::Wait(tickerDelay);
  if (!self) co_return;
  const float step = 0.02f;
  const float increment = step / tickerDuration;
  // From where the last finished count ended, not from the value on screen.
  const int start = oldIntValue;
  float p = 0;
  while (p < 1) {
    // The cast drops the fraction: 10 to 13 at p = 0.5 shows 11. The exact target is written after
    // the loop.
    UpdateIntAmount(static_cast<int>(start + (newIntValue - start) * p), false);
    p += increment;
    co_await platform::Wait(step);
    if (!self) co_return;
  }
  oldIntValue = newIntValue;
  UpdateIntAmount(newIntValue, true);
}

// The coins are credited at once, even with no particles to send. The particle count does not
// follow the amount: 500 coins still send 20 by default.
void GenericUICounter::SpawnParticles(platform::Vector3 position, const platform::Camera* fromCamera,
                                      const platform::Camera* toCamera, int amount) {
  if (CurrencyController* wallets = gameController ? gameController->currencies.Get() : nullptr)
    wallets->SoftCurrency().AddSoftCurrency(BigValue(amount));
  if (ParticleAttractorLinear* parts = partsToIcon.get())
    parts->EmitToUICamera(position, fromCamera, toCamera, particleAmount);
}

// Unlike in SpawnParticles, the amount is the number of particles here.
void GenericUICounter::SpawnGemParticles(platform::Vector3 position, const platform::Camera* fromCamera,
                                         const platform::Camera* toCamera, int amount) {
  if (ParticleAttractorLinear* parts = partsToIcon.get())
    parts->EmitToUICamera(position, fromCamera, toCamera, amount);
}

void GenericUICounter::SpawnGemBurstParticle(platform::Vector3 position, const platform::Camera* fromCamera,
                                             const platform::Camera* toCamera, int amount) {
  if (ParticleAttractorLinear* parts = partsToIcon.get())
    parts->BurstToUICamera(position, fromCamera, toCamera, amount);
}

void GenericUICounter::ReceiveCoins() { RestartTweens(icon.get(), iconAnimation); }

bool GenericUICounter::ReceiveMessage(std::string_view name, const std::any&) {
  if (name != "ReceiveCoins") return false;
  ReceiveCoins();
  return true;
}

}  // namespace qv
