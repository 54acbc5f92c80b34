#pragma once
// The two wallets: coins as a big number and gems as a 32-bit integer. Both
// refuse amounts of zero or less, and a spend the balance cannot cover.
#include <limits>
#include <string>
#include <string_view>
#include <stdexcept>

#include "core/BigValue.h"
#include "core/ValueEvent.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class CurrencyController;

struct CurrencySettings {
  int startSoftCurrency = 500;  // coins granted on the first launch
  template <class V>
  void Fields(V& v) {
    v("startSoftCurrency", startSoftCurrency);
  }
};

template <class T>
class Currency {
 public:
  virtual ~Currency() = default;

  virtual bool IsValid(const T& amount) const { return amount > T(0); }
  virtual void Add(const T& amount) { currentValue = currentValue + amount; }
  virtual void Remove(const T& amount) { currentValue = currentValue - amount; }
  virtual void TrackSource(const T&, const std::string&) {
    throw std::logic_error("TrackSource is not implemented for " + Name());
  }
  virtual void TrackSink(const T&, const std::string&) {
    throw std::logic_error("TrackSink is not implemented for " + Name());
  }
  virtual void ClearCurrency() { currentValue = T(0); }
  virtual std::string Name() const = 0;
  virtual bool CanAfford(const T& amount) const { return currentValue >= amount; }
  virtual bool Gain(const T& amount, const std::string& source);
  virtual bool Spend(const T& amount, const std::string& sink);
  virtual void Clear() { currentValue = T(0); }

  const T& Current() const { return currentValue; }
  void Initialize(CurrencyController* owner) { parent = owner; }

  template <class V>
  void Fields(V& v) {
    v("currentValue", currentValue);
  }

 protected:
  T currentValue{0};
  CurrencyController* parent = nullptr;  // not stored
};

class BigValueCurrency : public Currency<BigValue> {
 public:
  std::string Name() const override { return "GenericBigValueCurrencyTracked"; }
};

class IntCurrency : public Currency<int> {
 public:
  std::string Name() const override { return "GenericIntCurrencyTracked"; }
  // A 32-bit balance stops at its largest value: wrapping would turn a
  // rich wallet negative, and every later spend would be refused.
  void Add(const int& amount) override {
    constexpr int kMost = std::numeric_limits<int>::max();
    currentValue = currentValue > 0 && amount > kMost - currentValue ? kMost : currentValue + amount;
  }
};

// Coins.
class SoftCurrency : public BigValueCurrency {
 public:
  static constexpr std::string_view kXmlName = "SoftCurrency";
  ValueEvent OnSoftCurrencyChanged;  // the new balance
  ValueEvent OnSoftCurrencySpent;    // the amount spent

  void TrackSource(const BigValue&, const std::string&) override {}
  void TrackSink(const BigValue&, const std::string&) override {}
  bool AddSoftCurrency(const BigValue& amount);
  bool RemoveSoftCurrency(const BigValue& amount);
};

// Gems.
class HardCurrency : public IntCurrency {
 public:
  static constexpr std::string_view kXmlName = "HardCurrency";
  IntEvent OnHardCurrencyChanged;  // the new balance
  IntEvent OnHardCurrencySpent;    // the amount spent

  void TrackSource(const int&, const std::string&) override {}
  void TrackSink(const int&, const std::string&) override {}
  bool AddHardCurrency(int amount);
  bool RemoveHardCurrency(int amount);
};

}  // namespace qv
