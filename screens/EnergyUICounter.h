#pragma once
// The energy counter of the main menu's top bar: "n/max" with a radial fill,
// a countdown to the next regeneration step, and the infinite-energy display
// with its own countdown.
#include <string>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/time/DateTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "player/ParticleAttractor.h"

namespace qv {

class EnergyController;
class EnergyPopupUI;

class EnergyUICounter : public GameBehaviour {
  PLATFORM_COMPONENT(EnergyUICounter)

 public:
  float tickerDuration = 0.3f;
  std::string iconAnimation = "Icon_Bump";
  platform::Ref<platform::Text> energyAmount;
  platform::Ref<platform::Text> recoverAmount;
  platform::Ref<platform::Text> energyTimer;
  platform::Ref<platform::Text> infiniteTimer;
  platform::Ref<platform::Image> radialFill;
  platform::Ref<platform::GameObject> energyInfinite;
  platform::Ref<platform::GameObject> icon;
  platform::Ref<platform::GameObject> iconInfiniteBG;
  platform::Ref<platform::GameObject> infiniteFill;
  // The particles that fly to the icon; their arrival bumps it (ReceiveEnergy).
  platform::Ref<ParticleAttractorLinear> partsToIcon;
  platform::Ref<platform::Button> buyEnergyBtn;
  platform::Ref<EnergyPopupUI> energyPopup;  // what the counter's button opens
  int maxEnergy = 20;
  int oldValue = 0;
  int particleValue = 1;
  int amount = 0;

  template <class V>
  void Fields(V& v) {
    v("tickerDuration", tickerDuration);
    v("iconAnimation", iconAnimation);
    v("energyAmount", energyAmount);
    v("recoverAmount", recoverAmount);
    v("energyTimer", energyTimer);
    v("infiniteTimer", infiniteTimer);
    v("radialFill", radialFill);
    v("energyInfinite", energyInfinite);
    v("icon", icon);
    v("iconInfiniteBG", iconInfiniteBG);
    v("infiniteFill", infiniteFill);
    v("partsToIcon", partsToIcon);
    v("buyEnergyBtn", buyEnergyBtn);
  }

  void UpdateAmount(float shown, bool onlyUpdate);
  void UpdateSlider(float shown);
  void OnEnergyAdBtn();
  // Adds the energy and sends one particle per `particleValue` (the whole
  // square root of the amount) from a point seen through `fromCamera` to the icon.
  void SpawnParticles(platform::Vector3 position, const platform::Camera* fromCamera,
                      const platform::Camera* toCamera, int amount);
  void ReceiveEnergy();
  // "{0}:{1}": whole minutes (not capped at 59) and two-digit seconds.
  static std::string Countdown(platform::TimeSpan left);
  bool CountdownRunning() const { return timerRoutine_.IsRunning(); }
  // One pass of the countdown (it runs every 0.99 s of real time).
  bool CountdownTick();

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  platform::Routine Ticker(int from, int to);
  platform::Routine CountdownRoutine();
  void DisbableCounter(bool stopRoutine = true);
  void OnEnergyChanged(int energy);
  EnergyController* controller() const;
  platform::Component* Host();
  platform::RoutineHandle timerRoutine_;
  platform::RoutineHandle tickerRoutine_;
  bool bound_ = false;
};

}  // namespace qv
