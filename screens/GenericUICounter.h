#pragma once
// The coin or gem display of the main menu: it shows the wallet's balance and,
// when the balance changes, counts from the shown value to the new one in
// steps of 0.02 s, then bumps the icon. Coins are big numbers, gems integers.
#include <string>

#include "core/BigValue.h"
#include "core/GameBehaviour.h"
#include "core/ValueEvent.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/ParticleAttractor.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class GenericUICounter : public GameBehaviour {
  PLATFORM_COMPONENT(GenericUICounter)

 public:
  std::string iconAnimation = "Icon_Bump";
  int particleAmount = 20;
  float tickerDuration = 0.3f;
  float tickerDelay = 0;
  platform::Ref<platform::Text> amountText;
  platform::Ref<platform::GameObject> icon;
  // The particles that fly to the icon; their arrival bumps it (ReceiveCoins).
  platform::Ref<ParticleAttractorLinear> partsToIcon;
  platform::Ref<platform::Button> myButton;
  BigValue oldValue;
  BigValue newValue;
  float progress = 0;
  int oldIntValue = 0;
  int newIntValue = 0;

  template <class V>
  void Fields(V& v) {
    v("iconAnimation", iconAnimation);
    v("particleAmount", particleAmount);
    v("tickerDuration", tickerDuration);
    v("tickerDelay", tickerDelay);
    v("amountText", amountText);
    v("icon", icon);
    v("partsToIcon", partsToIcon);
    v("myButton", myButton);
  }

  virtual void Initialize(GameController* hub, const BigValue& baseValue, ValueEvent& counterEvent);
  virtual void UpdateAmount(const BigValue& amount, bool tween);
  virtual void Initialize(GameController* hub, int baseValue, IntEvent& counterEvent);
  virtual void UpdateIntAmount(int amount, bool tween);
  using GameBehaviour::Initialize;

  void CheckUpdate(const BigValue& amount);
  void CheckIntUpdate(int amount);
  // Credits the coins and sends `particleAmount` particles from a point seen
  // through `fromCamera` to the icon (in `toCamera`'s view).
  void SpawnParticles(platform::Vector3 position, const platform::Camera* fromCamera,
                      const platform::Camera* toCamera, int amount);
  // Particles only, one by one or as one burst: the gems are credited elsewhere.
  void SpawnGemParticles(platform::Vector3 position, const platform::Camera* fromCamera,
                         const platform::Camera* toCamera, int amount);
  void SpawnGemBurstParticle(platform::Vector3 position, const platform::Camera* fromCamera,
                             const platform::Camera* toCamera, int amount);
  void ReceiveCoins();
  bool IsCounting() const { return routineRunning_.IsRunning(); }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "ReceiveCoins"; }

 protected:
  void OnInitialize() override {}

 private:
  platform::Routine Count();
  platform::Routine CountInt();
  void Restart(platform::Routine routine);
  void Bump();
  platform::RoutineHandle routineRunning_;
  int truncateLimit() const;
};

}  // namespace qv
