/*
 * Keeps the energy display in step with the energy controller through two coroutines. A change
 * event starts Ticker, which counts from oldValue to the new amount; its last UpdateAmount stores
 * oldValue and starts or stops the countdown. CountdownRoutine then repeats CountdownTick until
 * neither regeneration nor infinite energy is running. Both routines are hosted on the game
 * controller if it exists, and test a Ref to the counter after waiting.
 */
#include "screens/EnergyUICounter.h"

#include <chrono>
#include <cmath>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "platform/text/Format.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "screens/EnergyPopupUI.h"

namespace qv {

EnergyController* EnergyUICounter::controller() const {
  return gameController ? gameController->energyController.Get() : nullptr;
}

platform::Component* EnergyUICounter::Host() {
  if (gameController) return gameController;
  return this;
}

// Time already past is shown as 0:00, and fractions of a second are cut off. For example, 3725 s
// gives 3725 / 60 = 62 and 3725 % 60 = 5, so "62:05".
std::string EnergyUICounter::Countdown(platform::TimeSpan left) {
  const long long seconds =
      std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(left).count());
  return platform::Fmt("{0}:{1}", seconds / 60, platform::Fmt("{0:00}", seconds % 60));
}

void EnergyUICounter::OnInitialize() {
  EnergyController* energy = controller();
  if (!energy) return;
  maxEnergy = energy->settings->maxPassiveEnergy;
  if (recoverAmount) recoverAmount->text = platform::Fmt("{0}", energy->settings->recoverEnergy);
  EventExtensions::AddLazyListener(energy->OnEnergyChanged, this, &EnergyUICounter::OnEnergyChanged);
  // Clears any earlier countdown first, so that the UpdateAmount below can start a new one if it
  // is needed.
  DisbableCounter();
  UpdateAmount(static_cast<float>(energy->CurrentEnergy()), false);
  if (buyEnergyBtn && !bound_) {
    bound_ = true;
    buyEnergyBtn->onClick.AddListener([this] { OnEnergyAdBtn(); });
  }
}

void EnergyUICounter::OnEnergyChanged(int energy) {
  // Only one ticker may write the display. An interrupted one never stored its target, so the next
  // starts from the last settled oldValue.
  if (tickerRoutine_) tickerRoutine_.Stop();
  tickerRoutine_ = Host()->StartCoroutine(Ticker(oldValue, energy));
}

platform::Routine EnergyUICounter::Ticker(int from, int to) {
  const platform::Ref<EnergyUICounter> self(this);
  float p = 0;
  while (p < 1) {
    UpdateAmount(from + (to - from) * p, true);
    // With the default 0.3 s duration each step adds 0.02 / 0.3, about 0.067, so the count takes
    // about 15 steps. A longer tickerDuration means more, smaller steps.
    p += 0.02f / tickerDuration;
    co_await platform::Wait(0.02f);
    if (!self) co_return;
  }
  // The loop ends without drawing the target, so this call shows the exact amount and settles
  // oldValue and the countdown.
  UpdateAmount(static_cast<float>(to), false);
}

void EnergyUICounter::UpdateSlider(float shown) {
  // A maximum of zero gives an empty fill instead of a division by zero.
  if (radialFill) radialFill->SetFillAmount(maxEnergy > 0 ? shown / maxEnergy : 0);
  if (energyAmount)
    energyAmount->text = platform::Fmt("{0}/{1}", static_cast<int>(std::floor(shown)), maxEnergy);
}

void EnergyUICounter::UpdateAmount(float shown, bool onlyUpdate) {
  if (icon) {
    // Ticker comes here on each step, so a bump still playing is completed before the next one
    // starts.
    CompleteTweens(icon.get(), iconAnimation);
    RestartTweens(icon.get(), iconAnimation);
  }
  UpdateSlider(shown);
  // Intermediate ticker values stop here: they must not become oldValue or affect the countdown.
  if (onlyUpdate) return;
  oldValue = static_cast<int>(shown);
  EnergyController* energy = controller();
  if (!energy) return;
  const bool infinite = energy->TimeTillInfiniteEnergyEnds() > platform::TimeSpan::zero();
  // The running check prevents a second countdown beside the first. Either regeneration or
  // infinite energy is enough to need one.
  if (!timerRoutine_.IsRunning() && (energy->IsTimerRunning() || infinite)) {
    // On the hub, so it keeps running while the counter is hidden.
    timerRoutine_ = Host()->StartCoroutine(CountdownRoutine());
  } else if (timerRoutine_.IsRunning() && !energy->IsTimerRunning() && !infinite) {
    DisbableCounter();
  }
}

// Pass false when called from within the countdown itself, which must not stop its own routine.
// The handle is cleared either way, so a later UpdateAmount can start a new countdown.
void EnergyUICounter::DisbableCounter(bool stopRoutine) {
  if (stopRoutine && timerRoutine_) timerRoutine_.Stop();
  timerRoutine_ = {};
  auto panel = [](const platform::Ref<platform::Text>& t, bool on) {
    if (t && t->transform() && t->transform()->parent())
      t->transform()->parent()->gameObject()->SetActive(on);
  };
  panel(energyTimer, false);
  panel(infiniteTimer, false);
  SetActive(infiniteFill.get(), false);
  SetActive(iconInfiniteBG.get(), false);
  if (energyAmount) energyAmount->gameObject()->SetActive(true);
  SetActive(energyInfinite.get(), false);
}

// Returning false ends CountdownRoutine. Infinite energy takes precedence: while it lasts, the
// regeneration timer and the amount stay hidden even if that timer is running.
bool EnergyUICounter::CountdownTick() {
  EnergyController* energy = controller();
  if (!energy) return false;
  const platform::TimeSpan infiniteLeft = energy->TimeTillInfiniteEnergyEnds();
  const bool infinite = infiniteLeft > platform::TimeSpan::zero();
  if (!energy->IsTimerRunning() && !infinite) {
    // The routine that runs this ends by itself.
    DisbableCounter(false);
    return false;
  }
  auto panel = [](const platform::Ref<platform::Text>& t, bool on) {
    if (t && t->transform() && t->transform()->parent())
      t->transform()->parent()->gameObject()->SetActive(on);
  };
  if (infinite) {
    panel(energyTimer, false);
    panel(infiniteTimer, true);
    SetActive(infiniteFill.get(), true);
    SetActive(iconInfiniteBG.get(), true);
    if (infiniteTimer) infiniteTimer->text = Countdown(infiniteLeft);
    if (energyAmount) energyAmount->gameObject()->SetActive(false);
    SetActive(energyInfinite.get(), true);
  } else {
    panel(infiniteTimer, false);
    SetActive(infiniteFill.get(), false);
    SetActive(iconInfiniteBG.get(), false);
    panel(energyTimer, true);
    if (energyTimer) energyTimer->text = Countdown(energy->TimeTillNextEnergy());
    if (energyAmount) energyAmount->gameObject()->SetActive(true);
    SetActive(energyInfinite.get(), false);
    // Refreshes the number and fill without bumping the icon or changing oldValue.
    UpdateSlider(static_cast<float>(energy->CurrentEnergy()));
  }
  return true;
}

platform::Routine EnergyUICounter::CountdownRoutine() {
  const platform::Ref<EnergyUICounter> self(this);
  while (self && self->CountdownTick()) {
    // Slightly under a second, so with little wake-up delay the displayed seconds do not skip a
    // value.
    co_await platform::WaitRealtime(0.99f);
  }
}

void EnergyUICounter::OnEnergyAdBtn() {
  if (energyPopup) energyPopup->Show();
}

void EnergyUICounter::SpawnParticles(platform::Vector3 position, const platform::Camera* fromCamera,
                                     const platform::Camera* toCamera, int add) {
  amount = add;
  // The energy is added here at once; the particles are only for show.
  if (EnergyController* energy = controller()) energy->AddEnergy(add);
  // At least 1: an amount of 0 would divide by zero.
  particleValue = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(std::max(add, 0)))));
  // The division drops any remainder: adding 20 gives a particleValue of 4 and 5 particles, while
  // adding 10 gives 3 and 3.
  if (ParticleAttractorLinear* parts = partsToIcon.get())
    parts->EmitToUICamera(position, fromCamera, toCamera, add / particleValue);
}

void EnergyUICounter::ReceiveEnergy() { RestartTweens(icon.get(), iconAnimation); }

bool EnergyUICounter::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "OnEnergyAdBtn") {
    OnEnergyAdBtn();
    return true;
  }
  if (name == "ReceiveEnergy") {
    ReceiveEnergy();
    return true;
  }
  return false;
}

bool EnergyUICounter::AnswersMessage(std::string_view name) const {
  return name == "OnEnergyAdBtn" || name == "ReceiveEnergy";
}

}  // namespace qv
