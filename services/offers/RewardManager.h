#pragma once
// A registry of reward handlers keyed by string ids; each reward goes to the
// handler registered under its handlerID.
#include <map>
#include <string>
#include <vector>

#include "core/IQuorvService.h"
#include "services/offers/OfferDefinition.h"

namespace qv {

class IRewardHandler {
 public:
  virtual ~IRewardHandler() = default;
  // Every id the handler serves.
  virtual std::vector<std::string> handlerID() const = 0;
  virtual void ConsumeReward(const RewardDefinition& reward) = 0;
  // How the handler is named in log lines.
  virtual std::string Describe() const { return "reward handler"; }
};

class IRewardManager {
 public:
  virtual ~IRewardManager() = default;
  virtual void DistributeReward(const std::vector<const RewardDefinition*>* rewards) = 0;
  virtual void DistributeReward(const RewardDefinition* reward) = 0;
};

class RewardManager : public IQuorvService, public IRewardManager {
 public:
  static constexpr const char* kServiceName = "RewardManager";

  void Initialize() override {}
  void Disable() override { rewardHandlers.clear(); }
  std::string Name() const override { return kServiceName; }

  void RegisterRewardHandler(IRewardHandler* handler);
  void UnregisterRewardHandler(IRewardHandler* handler);

  // Last to first, as the list is handed out.
  void DistributeReward(const std::vector<const RewardDefinition*>* rewards) override;
  void DistributeReward(const RewardDefinition* reward) override;

  const std::map<std::string, IRewardHandler*>& Handlers() const { return rewardHandlers; }

 private:
  std::map<std::string, IRewardHandler*> rewardHandlers;
};

}  // namespace qv
