/*
 * Keeps a map from reward ids to handlers and passes each reward to the handler found under its
 * handlerID. A handler has to be registered before a reward with its id is distributed, otherwise
 * that reward is logged and dropped. Bad input is logged and skipped, and the caller gets no
 * result back. The map holds plain pointers it does not own, so an entry must be gone before its
 * handler is destroyed.
 */
#include "services/offers/RewardManager.h"

#include "toolkit/DevLog.h"

namespace qv {

void RewardManager::RegisterRewardHandler(IRewardHandler* handler) {
  if (!handler) {
    DevLog::LogError(nullptr, "[Reward] Handler is NULL");
    return;
  }
  const std::vector<std::string> ids = handler->handlerID();
  if (ids.empty()) {
    DevLog::LogError(nullptr, "[Reward] Wont register {0} with Null or Empty IDs", handler->Describe());
    return;
  }
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    if (it->empty()) {
      DevLog::LogWarning(nullptr, "[Reward] Failed to register {0}, handler has empty ID",
                         handler->Describe());
      continue;
    }
    // An id listed twice by the same handler ends up here too: with {"soft", "soft"} one pass
    // stores it and the next warns and changes nothing.
    if (rewardHandlers.count(*it)) {
      // The first registration keeps the id.
      DevLog::LogWarning(nullptr,
                         "[Reward] Reward handler with the same ID already registered. Will not "
                         "register this handler, {0}",
                         handler->Describe());
      continue;
    }
    rewardHandlers[*it] = handler;
  }
}

void RewardManager::UnregisterRewardHandler(IRewardHandler* handler) {
  if (!handler) {
    DevLog::LogError(nullptr, "[Reward] Handler is NULL");
    return;
  }
  // The handler is asked for its ids again, so it must still return those it gave at registration;
  // one it no longer lists stays in the map.
  const std::vector<std::string> ids = handler->handlerID();
  if (ids.empty()) {
    DevLog::LogError(nullptr, "[Reward] Wont unregister {0} with Null or Empty IDs",
                     handler->Describe());
    return;
  }
  for (const std::string& id : ids) {
    if (id.empty()) {
      DevLog::LogWarning(nullptr, "[Reward] Handler has null or empty ID");
      continue;
    }
    auto found = rewardHandlers.find(id);
    // An id another handler won stays with that handler.
    if (found == rewardHandlers.end() || found->second != handler) {
      DevLog::LogWarning(nullptr,
                         "[Reward] Reward handler ID {0} was not registered, skipping removal.", id);
      continue;
    }
    rewardHandlers.erase(found);
  }
}

void RewardManager::DistributeReward(const std::vector<const RewardDefinition*>* rewards) {
  if (!rewards) {
    DevLog::LogError(nullptr, "[Reward] Reward is NULL");
    return;
  }
  // A bad entry does not stop the others: {a, null, c} hands out c, warns, then hands out a.
  for (auto it = rewards->rbegin(); it != rewards->rend(); ++it) {
    if (!*it) {
      DevLog::LogWarning(nullptr, "[Reward] One of the rewards is NULL");
      continue;
    }
    DistributeReward(*it);
  }
}

void RewardManager::DistributeReward(const RewardDefinition* reward) {
  if (!reward) {
    DevLog::LogError(nullptr, "[Reward] Reward is NULL");
    return;
  }
  if (reward->handlerID.empty()) {
    DevLog::LogError(nullptr,
                     "[Reward] Reward handler ID is null or empty. Not handing out rewards.");
    return;
  }
  auto found = rewardHandlers.find(reward->handlerID);
  if (found == rewardHandlers.end()) {
    DevLog::LogError(nullptr, "[Reward] Missing reward handler ID: {0}", reward->handlerID);
    return;
  }
  found->second->ConsumeReward(*reward);
}

}  // namespace qv
