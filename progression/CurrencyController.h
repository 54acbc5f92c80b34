/*
 * Forwards wallet calls to the balances in the saved state and defines the shared Gain and Spend
 * steps. These check the amount, change the balance, then mark the record dirty through the
 * wallet's parent. LoadData sets that parent, so it must run before any payment that is to be
 * marked for saving.
 */
#pragma once
// Owns both wallets in one saved record; every payer and rewarder goes
// through it. The first launch grants the starting coins once.
#include <string_view>

#include "core/PersistedGameBehaviour.h"
#include "core/Wallets.h"
#include "progression/Currency.h"

namespace qv {

struct CurrencyState {
  static constexpr std::string_view kXmlName = "CurrencyState";
  qv::SoftCurrency softCurrency;
  qv::HardCurrency hardCurrency;

  CurrencyState() = default;
  // Only the balances are state: events and owner start afresh in a copy.
  CurrencyState(const CurrencyState& o) { *this = o; }
  CurrencyState& operator=(const CurrencyState& o) {
    // Without this test, self-assignment would reset the balances before reading them.
    if (this != &o) {
      softCurrency = qv::SoftCurrency();
      hardCurrency = qv::HardCurrency();
      // Add is used rather than Gain, which would refuse a balance of zero.
      softCurrency.Add(o.softCurrency.Current());
      hardCurrency.Add(o.hardCurrency.Current());
    }
    return *this;
  }

  template <class V>
  void Fields(V& v) {
    v("softCurrency", softCurrency);
    v("hardCurrency", hardCurrency);
  }
};

class CurrencyController : public PersistedGameBehaviour<CurrencyState>, public Wallets {
  PLATFORM_COMPONENT(CurrencyController)

 public:
  static constexpr const char* persistedFieldName = "CurrencyManager";
  CurrencySettings settings;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}
  bool LoadData() override;

  // The qv:: is needed because inside this class the plain name means the method.
  qv::SoftCurrency& SoftCurrency() { return State().softCurrency; }
  qv::HardCurrency& HardCurrency() { return State().hardCurrency; }
  void MarkAsDirty() { SetDirty(); }

  bool AddSoftCurrency(const BigValue& amount) override { return SoftCurrency().AddSoftCurrency(amount); }
  bool AddHardCurrency(int amount) override { return HardCurrency().AddHardCurrency(amount); }
  bool CanAffordHardCurrency(int amount) override { return HardCurrency().CanAfford(amount); }
  bool RemoveHardCurrency(int amount) override { return HardCurrency().RemoveHardCurrency(amount); }
  // Goes straight to Spend, so neither gem event fires, unlike RemoveHardCurrency.
  bool SpendHardCurrency(int amount, const std::string& sink) override { return HardCurrency().Spend(amount, sink); }

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;
};

// Defined here because MarkAsDirty needs the complete CurrencyController, which Currency.h only
// declares.
template <class T>
bool Currency<T>::Gain(const T& amount, const std::string& source) {
  if (!IsValid(amount)) return false;
  Add(amount);
  TrackSource(amount, source);
  if (parent) parent->MarkAsDirty();
  return true;
}

template <class T>
bool Currency<T>::Spend(const T& amount, const std::string& sink) {
  // With a balance of 50, spending 50 succeeds and leaves 0; 51 and 0 are refused with nothing
  // changed.
  if (!IsValid(amount) || !CanAfford(amount)) return false;
  Remove(amount);
  TrackSink(amount, sink);
  if (parent) parent->MarkAsDirty();
  return true;
}

}  // namespace qv
