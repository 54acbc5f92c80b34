/*
 * Keeps a stored energy balance, changes it on spends and refills, and restores it in timed steps
 * while it is below the passive maximum. Start-up loads the record, credits the steps that fell
 * due meanwhile, and starts a wait if the balance is still short. When the wait ends, the due
 * energy goes through AddEnergy, whose timer update starts the next wait if one is needed. Until
 * loaded_ is set, setters, spends and grants leave the record alone.
 */
#include "progression/EnergyController.h"

#include <algorithm>

#include "core/Core.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "progression/CurrencyController.h"
#include "progression/EnergySettings.h"

namespace qv {

using platform::DateTime;
using platform::TimeSpan;

// An unreadable due date thus counts as reached, and an unreadable infinite-energy end as over.
DateTime EnergyControllerSaveData::Read(const std::string& text) {
  if (text.empty()) return EnergyController::Now();
  if (auto parsed = DateTime::TryParseRoundTrip(text)) return *parsed;
  DevLog::LogWarning(nullptr, "[Energy] Unreadable stored date \"" + text + "\"; now is used.");
  return EnergyController::Now();
}

DateTime EnergyController::Now() {
  return Core::Loaded() ? Core::CurrentTime() : DateTime::UtcNow();
}

// TimeSpan takes 100 ns ticks. A setting of 1.9 minutes counts as 1 minute: 60 s, or 600,000,000
// ticks.
TimeSpan EnergyController::Period() const { return TimeSpan(settings->PeriodSeconds() * 10000000LL); }

CurrencyController* EnergyController::Currencies() const {
  return gameController ? gameController->currencies.Get() : nullptr;
}

void EnergyController::InitializeData() {
  PersistedGameBehaviour<EnergyControllerSaveData>::InitializeData();
  State().currentEnergy = settings->maxPassiveEnergy;
}

// Returns whether the record was changed. At a cost of 5, -5 is kept and -6 becomes 0.
bool EnergyController::RepairLoaded(EnergyControllerSaveData& record) {
  const int floor = -std::max(settings->costPerRun, 0);
  if (record.currentEnergy >= floor) return false;
  RepairLine("an energy of " + std::to_string(record.currentEnergy) + ", below the " +
             std::to_string(floor) + " that one unchecked run spend can leave; it is 0 now");
  record.currentEnergy = 0;
  return true;
}

void EnergyController::OnInitialize() {
  StopWait();
  loaded_ = false;
  if (const qv::GameSettings* root = GameSettings()) settings = root->energySettings;
  // Switched off: the record stays unloaded and nothing below reads it.
  if (!settings->enabled) return;
  LoadData();
  // Must precede CheckEnergy: with loaded_ false, TimeTillNextEnergy returns zero, so steps would
  // look due too early, and NextEnergyDate would drop the new date.
  loaded_ = true;
  const int sum = CheckEnergy();
  if (sum > 0) {
    // Added directly because AddEnergy would update the timers before a wait runs and, below the
    // maximum, push the due date a full period from now.
    State().currentEnergy += sum;
    SetDirty();
  }
  const int energy = State().currentEnergy;
  // Below the maximum the wait starts here, so UpdateEnergyTimers finds it running and keeps the
  // stored due date.
  if (energy == settings->maxPassiveEnergy)
    NextEnergyDate(Now());
  else if (energy < settings->maxPassiveEnergy)
    StartWait();
  UpdateEnergyTimers();
}

// Unlike AddEnergy and RemoveEnergy, this raises no event and neither starts nor stops the wait.
void EnergyController::CurrentEnergy(int value) {
  if (!loaded_) return;
  State().currentEnergy = value;
  SetDirty();
}
void EnergyController::NextEnergyDate(DateTime value) {
  if (!loaded_) return;
  State().nextEnergyDate = value;
  SetDirty();
}
void EnergyController::InfiniteEnergyDateTime(DateTime value) {
  if (!loaded_) return;
  State().infiniteEnergyDateTime = value;
  SetDirty();
}
void EnergyController::DailyResetTime(DateTime value) {
  if (!loaded_) return;
  State().dailyResetTime = value;
  SetDirty();
}

bool EnergyController::HasEnergyAvailable() {
  if (!settings->enabled || !loaded_) return true;
  if (State().currentEnergy >= settings->costPerRun) return true;
  return TimeTillInfiniteEnergyEnds() > TimeSpan::zero();
}

TimeSpan EnergyController::TimeTillNextEnergy() {
  if (!loaded_) return TimeSpan::zero();
  const DateTime now = Now();
  const DateTime next = State().nextEnergyDate;
  return next <= now ? TimeSpan::zero() : next - now;
}

TimeSpan EnergyController::TimeTillInfiniteEnergyEnds() {
  if (!loaded_) return TimeSpan::zero();
  const DateTime now = Now();
  const DateTime end = State().infiniteEnergyDateTime;
  return end <= now ? TimeSpan::zero() : end - now;
}

void EnergyController::RemoveEnergy() { RemoveEnergy(settings->costPerRun); }

// The balance is not checked: 3 minus 5 leaves -2. During infinite energy nothing is spent and no
// event is raised.
void EnergyController::RemoveEnergy(int energy) {
  if (!loaded_) return;
  if (TimeTillInfiniteEnergyEnds() > TimeSpan::zero()) return;
  State().currentEnergy -= energy;
  UpdateEnergyTimers();
  SetDirty();
  OnEnergyChanged.Invoke(State().currentEnergy);
}

// Refills are not capped at the passive maximum: 18 plus 20 gives 38, which also stops a running
// wait.
void EnergyController::AddEnergy(int energy) {
  if (!loaded_) return;
  State().currentEnergy += energy;
  SetDirty();
  UpdateEnergyTimers();
  OnEnergyChanged.Invoke(State().currentEnergy);
}

void EnergyController::AddEnergyDelayed(float delay, int energy) {
  StartCoroutine(DelayedAdd(delay, energy));
}

platform::Routine EnergyController::DelayedAdd(float delay, int energy) {
  co_await platform::Wait(delay);
  AddEnergy(energy);
}

// The end counts from now and replaces the stored one: 30 minutes started with 10 left end in 30,
// not 40.
void EnergyController::StartInfiniteEnergyTimer(int minutes) {
  if (!loaded_) return;
  InfiniteEnergyDateTime(Now() + TimeSpan(static_cast<long long>(minutes) * 60 * 10000000LL));
  OnEnergyChanged.Invoke(State().currentEnergy);
}

void EnergyController::BuyEnergy(std::function<void(int)> callbackSuccess) {
  CurrencyController* wallets = Currencies();
  if (!wallets || !wallets->HardCurrency().CanAfford(settings->buyEnergyCost)) return;
  // The payment can still be refused here, so the grant comes after it. The callback gets the
  // amount at once, before the delayed energy lands.
  if (!wallets->HardCurrency().RemoveHardCurrency(settings->buyEnergyCost)) return;
  AddEnergyDelayed(settings->buyEnergyUIDelay, settings->buyEnergyAmount);
  if (callbackSuccess) callbackSuccess(settings->buyEnergyAmount);
}

void EnergyController::TryShowEnergyAd(std::function<void(int)> callback) {
  if (!showEnergyAd) return;
  const platform::Ref<EnergyController> self(this);
  showEnergyAd([self, callback](bool shown, bool rewarded) {
    if (!self) return;
    if (!shown) {
      if (callback) callback(0);
      return;
    }
    // A video shown without a reward makes no callback; 0 reports that none was shown.
    if (!rewarded) return;
    self->SetDirty();
    self->AddEnergyDelayed(self->settings->buyEnergyUIDelay, self->settings->costPerRun);
    if (callback) callback(self->settings->costPerRun);
  });
}

int EnergyController::CheckEnergy() {
  int sum = 0;
  // A period of zero would never move the date forward.
  if (Period() <= TimeSpan::zero()) return 0;
  // The caller adds the sum. With 7 of 20, steps of 5, a one-hour period and a date 2.5 hours
  // past, the sum goes 5, 10, 15 and stops, as 22 reaches the maximum; the date is then half an
  // hour ahead.
  while (sum + State().currentEnergy < settings->maxPassiveEnergy &&
         TimeTillNextEnergy() == TimeSpan::zero()) {
    sum += settings->recoverEnergy;
    NextEnergyDate(State().nextEnergyDate + Period());
  }
  return sum;
}

void EnergyController::UpdateEnergyTimers() {
  // Only a missing wait gets a new due date, so spending again during a wait does not postpone the
  // next step.
  if (State().currentEnergy < settings->maxPassiveEnergy && !timerRunning_) {
    NextEnergyDate(Now() + Period());
    StartWait();
  } else if (State().currentEnergy >= settings->maxPassiveEnergy && timerRunning_) {
    StopWait();
  }
  const DateTime today = Now().Date();
  if (today > State().dailyResetTime) DailyResetTime(today);
}

void EnergyController::StartWait() {
  StopWait();
  timerRunning_ = true;
  wait_ = StartCoroutine(EnergyWait());
  // A component whose object is off cannot run routines.
  if (!wait_) timerRunning_ = false;
}

void EnergyController::StopWait() {
  if (wait_) StopCoroutine(wait_);
  wait_ = {};
  timerRunning_ = false;
}

platform::Routine EnergyController::EnergyWait() {
  // Waits on the trusted clock itself, so the stored due date holds: a wake
  // before it keeps waiting out the rest of the period instead of starting
  // a new one, and moving the device clock moves nothing.
  co_await platform::WaitUntil([this] { return TimeTillNextEnergy() == TimeSpan::zero(); });
  // Cleared before AddEnergy: its timer update starts the next wait only when timerRunning_ is
  // false, and StopWait must not stop this routine while it is still running.
  wait_ = {};
  timerRunning_ = false;
  AddEnergy(CheckEnergy());
}

}  // namespace qv
