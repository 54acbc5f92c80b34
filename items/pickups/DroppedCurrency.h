#pragma once
// The coin pickup (sums in big numbers) and the gem pickup (whole gems).
#include "core/BigValue.h"
#include "core/ValueEvent.h"
#include "items/pickups/CurrencyPickup.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class DroppedCurrency : public CurrencyPickup {
  PLATFORM_COMPONENT(DroppedCurrency)

 public:
  ValueEvent onHitPlayer;
  ValueEvent onCalculateMissEarnings;
  BigValue currencyGained;
  BigValue particleValue = 1;
  BigValue gained;
  int emitAmount = 0;
  bool useFixedAmount = false;

  void Initialize(GameController* hub, const BigValue& amount);
  void Initialize(GameController* hub, const BigValue& amount, int emitAmount);
  using CurrencyPickup::Initialize;

  // The split of an amount: coins per particle and the particle count (at
  // most `cap`; an amount below 1 is one particle paid as the remainder).
  static std::pair<BigValue, int> Split(const BigValue& amount, bool fixed, int emit, int cap);

  template <class V>
  void Fields(V& v) {
    CurrencyPickup::Fields(v);
    v("useFixedAmount", useFixedAmount);
    v("emitAmount", emitAmount);
  }

 protected:
  void OnInitialize() override;
  void ParticleArrived(bool last) override;
  void ParticlesMissed() override;
  const std::string& DroppedSound() const override;
  const std::string& PickupSound() const override;
};

class DroppedHardCurrency : public CurrencyPickup {
  PLATFORM_COMPONENT(DroppedHardCurrency)

 public:
  IntEvent onHitPlayer;
  IntEvent onCalculateMissEarnings;
  int currencyGained = 0;
  int particleValue = 1;
  int gained = 0;
  int emitAmount = 0;
  bool useFixedAmount = false;

  void Initialize(GameController* hub, int amount);
  void Initialize(GameController* hub, int amount, int emitAmount);
  using CurrencyPickup::Initialize;

  template <class V>
  void Fields(V& v) {
    CurrencyPickup::Fields(v);
    v("useFixedAmount", useFixedAmount);
    v("emitAmount", emitAmount);
  }

 protected:
  void OnInitialize() override;
  void ParticleArrived(bool last) override;
  void ParticlesMissed() override;
  const std::string& DroppedSound() const override;
  const std::string& PickupSound() const override;
};

}  // namespace qv
