#pragma once
// The player's two wallets as the folders below progression fill and pay
// from them: coins as a big number, gems as an integer. Every call answers
// whether it was made; amounts of zero or less, and spends the balance cannot
// cover, are refused.
#include <string>

#include "core/BigValue.h"

namespace qv {

class Wallets {
 public:
  virtual ~Wallets() = default;
  virtual bool AddSoftCurrency(const BigValue& amount) = 0;
  virtual bool AddHardCurrency(int amount) = 0;
  virtual bool CanAffordHardCurrency(int amount) = 0;
  virtual bool RemoveHardCurrency(int amount) = 0;
  // A spend the analytics book under `sink` ("Revive").
  virtual bool SpendHardCurrency(int amount, const std::string& sink) = 0;
};

}  // namespace qv
