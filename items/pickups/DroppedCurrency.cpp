/*
 * Divides a coin or gem amount over a burst of particles and credits it through events. Each
 * Initialize stores the amount and mode, OnInitialize works out the share and starts the burst,
 * and the base class then reports arrivals or losses. The running total gained lets either ending
 * pay exactly what is left. Coins use BigValue and gems use int, with the same steps.
 */
#include "items/pickups/DroppedCurrency.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "core/SoundSettings.h"

namespace qv {

namespace {
// The member pointer picks which sound id to read. The fallback is static because a reference to
// it is returned.
const std::string& Sound(const SoundSettings* s, std::string SFXSettings::*id) {
  static const std::string none = SoundSettings::NOSOUND;
  return s ? s->SFX.*id : none;
}
}  // namespace

// Returns the value of one particle and the number of particles, near the square root of the
// amount. 10 gives 3 particles of 3, with 1 left for the end; 1000 would need 32 of 31, so a cap
// of 25 makes it 25 of 40.
std::pair<BigValue, int> DroppedCurrency::Split(const BigValue& amount, bool fixed, int emit, int cap) {
  cap = std::max(1, cap);
  const double v = amount.ToDouble();
  if (!(v >= 1)) return {BigValue(0), 1};  // below 1 (or not a number): one particle, paid whole at the end
  if (!std::isfinite(v) || v >= 1e18) return {amount / BigValue(cap), cap};  // past exact doubles
  if (fixed) {
    // The count may exceed the amount: 7 over 10 particles gives a share of 0, and the last
    // arrival pays all 7.
    const int count = std::clamp(emit, 1, cap);
    return {BigValue(std::floor(v / count)), count};
  }
  const double root = std::floor(std::sqrt(v));
  const double count = std::floor(v / root);
  if (count > cap) return {BigValue(std::floor(v / cap)), cap};
  return {BigValue(root), static_cast<int>(count)};
}

void DroppedCurrency::Initialize(GameController* hub, const BigValue& amount) {
  // OnInitialize() reads these fields, so they are set before the base Initialize.
  currencyGained = amount;
  useFixedAmount = false;
  CurrencyPickup::Initialize(hub);
}

void DroppedCurrency::Initialize(GameController* hub, const BigValue& amount, int emit) {
  currencyGained = amount;
  emitAmount = emit;
  useFixedAmount = true;
  CurrencyPickup::Initialize(hub);
}

void DroppedCurrency::OnInitialize() {
  // Goes first, because Burst() needs the attractor found and its events wired.
  CurrencyPickup::OnInitialize();
  gained = 0;
  if (!(currencyGained > BigValue(0))) {
    Finish();  // nothing to pay
    return;
  }
  const auto [each, count] = Split(currencyGained, useFixedAmount, emitAmount, maxParticleAmount);
  particleValue = each;
  if (!Burst(count)) {
    gained = currencyGained;
    onHitPlayer.Invoke(currencyGained);
    Finish();
  }
}

void DroppedCurrency::ParticleArrived(bool last) {
  gained = gained + particleValue;
  onHitPlayer.Invoke(particleValue);
  if (last) {
    // For 10 split as 3 of 3, the arrivals pay 3, 3 and 3, and the last adds this 1.
    const BigValue rest = currencyGained - gained;
    if (rest > BigValue(0)) onHitPlayer.Invoke(rest);
    gained = currencyGained;
    Finish();
  }
}

void DroppedCurrency::ParticlesMissed() {
  const BigValue rest = currencyGained - gained;
  // Lost shares go out through their own event: if one of three 3s arrived from 10, this sends 7.
  if (rest > BigValue(0)) onCalculateMissEarnings.Invoke(rest);
  gained = currencyGained;
  Finish();
}

const std::string& DroppedCurrency::DroppedSound() const { return Sound(soundSettings(), &SFXSettings::coinsDropped); }
const std::string& DroppedCurrency::PickupSound() const { return Sound(soundSettings(), &SFXSettings::coinsPickup); }

void DroppedHardCurrency::Initialize(GameController* hub, int amount) {
  currencyGained = amount;
  useFixedAmount = false;
  CurrencyPickup::Initialize(hub);
}

void DroppedHardCurrency::Initialize(GameController* hub, int amount, int emit) {
  currencyGained = amount;
  emitAmount = emit;
  useFixedAmount = true;
  CurrencyPickup::Initialize(hub);
}

void DroppedHardCurrency::OnInitialize() {
  CurrencyPickup::OnInitialize();
  gained = 0;
  if (currencyGained <= 0) {
    Finish();
    return;
  }
  int count;
  if (useFixedAmount) {
    // The inner max keeps the upper bound at 1 or more, as std::clamp is undefined when its bounds
    // are reversed.
    count = std::clamp(emitAmount, 1, std::max(1, maxParticleAmount));
  } else {
    const int root = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(currencyGained))));
    count = std::clamp(currencyGained / root, 1, std::max(1, maxParticleAmount));
  }
  // Integer division rounds down; ParticleArrived() or ParticlesMissed() pays the remainder.
  particleValue = currencyGained / count;
  if (!Burst(count)) {
    gained = currencyGained;
    onHitPlayer.Invoke(currencyGained);
    Finish();
  }
}

void DroppedHardCurrency::ParticleArrived(bool last) {
  gained += particleValue;
  onHitPlayer.Invoke(particleValue);
  if (last) {
    // Compares against the full amount, so rounding in the share never changes the total paid.
    if (currencyGained - gained > 0) onHitPlayer.Invoke(currencyGained - gained);
    gained = currencyGained;
    Finish();
  }
}

void DroppedHardCurrency::ParticlesMissed() {
  if (currencyGained - gained > 0) onCalculateMissEarnings.Invoke(currencyGained - gained);
  gained = currencyGained;
  Finish();
}

const std::string& DroppedHardCurrency::DroppedSound() const { return Sound(soundSettings(), &SFXSettings::gemsDropped); }
const std::string& DroppedHardCurrency::PickupSound() const { return Sound(soundSettings(), &SFXSettings::gemsPickup); }

}  // namespace qv
