#pragma once
// The energy meter each run costs. It regenerates on the trusted clock while
// below the passive maximum (time spent closed is caught up at start-up),
// sells and grants refills, and runs infinite-energy periods.
#include <functional>
#include <string>
#include <string_view>

#include "core/PersistedGameBehaviour.h"
#include "core/SettingsSection.h"
#include "platform/routine/Routine.h"
#include "platform/time/DateTime.h"
#include "toolkit/TypedEvents.h"

namespace qv {

struct EnergySettings;  // progression/EnergySettings.h
extern template class SettingsSection<EnergySettings>;

struct EnergyControllerSaveData {
  static constexpr std::string_view kXmlName = "EnergyControllerSaveData";
  int currentEnergy = 20;
  // Kept as round-trip text; unreadable or empty text reads as now.
  platform::DateTime nextEnergyDate = platform::DateTime::MinValue();
  platform::DateTime infiniteEnergyDateTime = platform::DateTime::MinValue();
  platform::DateTime dailyResetTime = platform::DateTime::MinValue();

  static std::string Write(const platform::DateTime& d) { return d.ToString("O"); }
  static platform::DateTime Read(const std::string& text);

  template <class V>
  void Fields(V& v) {
    std::string next = Write(nextEnergyDate);
    std::string infinite = Write(infiniteEnergyDateTime);
    std::string daily = Write(dailyResetTime);
    v("currentEnergy", currentEnergy);
    v("NextEnergyTime", next);
    v("InfiniteEnergyTimer", infinite);
    v("DailyResetTimer", daily);
    nextEnergyDate = Read(next);
    infiniteEnergyDateTime = Read(infinite);
    dailyResetTime = Read(daily);
  }
};

class CurrencyController;

class EnergyController : public PersistedGameBehaviour<EnergyControllerSaveData> {
  PLATFORM_COMPONENT(EnergyController)

 public:
  static constexpr const char* persistedFieldName = "ENERGYCONTROLLER";

  // The game settings' energy part, copied at initialisation.
  SettingsSection<EnergySettings> settings;
  IntEvent OnEnergyChanged;
  // The ad service's rewarded video at the FreeEnergy placement: calls back
  // with (shown, rewarded). Unset: no video is available.
  std::function<void(std::function<void(bool, bool)>)> showEnergyAd;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // The trusted clock.
  static platform::DateTime Now();

  int CurrentEnergy() { return State().currentEnergy; }
  void CurrentEnergy(int value);
  platform::DateTime NextEnergyDate() { return State().nextEnergyDate; }
  void NextEnergyDate(platform::DateTime value);
  platform::DateTime InfiniteEnergyDateTime() { return State().infiniteEnergyDateTime; }
  void InfiniteEnergyDateTime(platform::DateTime value);
  platform::DateTime DailyResetTime() { return State().dailyResetTime; }
  void DailyResetTime(platform::DateTime value);

  bool HasEnergyAvailable();
  platform::TimeSpan TimeTillNextEnergy();
  platform::TimeSpan TimeTillInfiniteEnergyEnds();
  bool IsTimerRunning() const { return timerRunning_; }
  // One run's cost.
  void RemoveEnergy();
  void RemoveEnergy(int energy);
  void AddEnergy(int energy);
  void AddEnergyDelayed(float delay, int energy);
  void StartInfiniteEnergyTimer(int minutes);
  void BuyEnergy(std::function<void(int)> callbackSuccess);
  void TryShowEnergyAd(std::function<void(int)> callback);

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;
  // Spends are checked against one run's cost, so no play leaves less than
  // one run's cost below 0; an energy under that could never regenerate
  // back to a run and is set to 0.
  bool RepairLoaded(EnergyControllerSaveData& record) override;
  void InitializeData() override;

 private:
  int CheckEnergy();
  void UpdateEnergyTimers();
  void StartWait();
  void StopWait();
  platform::Routine EnergyWait();
  platform::Routine DelayedAdd(float delay, int energy);
  platform::TimeSpan Period() const;
  CurrencyController* Currencies() const;

  platform::RoutineHandle wait_;
  bool timerRunning_ = false;
  bool loaded_ = false;
};

}  // namespace qv
