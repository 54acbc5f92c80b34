#pragma once
// The one current offer: made from a definition at the trusted clock's time,
// available until its duration has run out, then expiring until discarded.
// Expiry is worked out on every question; nothing runs on a timer. Beside it
// the timeline hands out a list of definitions in turn.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/IQuorvService.h"
#include "core/SaveGameManager.h"
#include "platform/time/DateTime.h"
#include "services/offers/OfferDefinition.h"
#include "toolkit/Event.h"

namespace qv {

class IRewardManager;
class OfferController;

enum class OfferAvailabilityState { None = 0, Available = 1, Expiring = 2 };

struct OfferState {
  std::shared_ptr<const OfferDefinition> definition;
  platform::DateTime startTime;

  bool Expired(platform::DateTime now) const;
  // Negative once expired; the largest span for an untimed offer.
  platform::TimeSpan RemainingTime(platform::DateTime now) const;
};

class OfferStateEvent : public Event<const OfferState*> {};

struct OfferTimeline {
  std::string timelineID;
  std::vector<std::shared_ptr<const OfferDefinition>> offers;
  int currentIndex = 0;  // -1 too means: start from the first offer

  // The definition at the index, which then moves on; none for an empty list.
  std::shared_ptr<const OfferDefinition> GetNextOfferFromTimeline();
};

class OfferTimelineController : public ISaveGameHandlers {
 public:
  static constexpr const char* kSaveKey = "Timeline";

  explicit OfferTimelineController(OfferController* controller, bool registerToStore = true);

  OfferController* offerController = nullptr;
  std::optional<OfferTimeline> ActiveTimeline;

  void RegisterToSavegameHandler();
  void SetupNewOfferTimeline(const OfferTimeline* newTimeline);
  void ActivateNextOfferInTimeline();

  int SaveVersion() const override { return 1; }
  void OnNewGameData() override {}
  std::optional<std::string> GetSaveGameData() override;
  void LoadGameData(int version, const std::optional<std::string>& loadedData) override;
};

class OfferController : public IQuorvService, public ISaveGameHandlers {
 public:
  static constexpr const char* kServiceName = "Offer";
  static constexpr const char* kSaveKey = "Offer";

  OfferController();
  ~OfferController() override;

  OfferStateEvent OnOfferInfoUpdated;
  OfferStateEvent OnOfferDiscarded;
  IRewardManager* rewardManager = nullptr;
  std::optional<OfferState> CurrentOffer;

  // Tests set the clock; otherwise the core's trusted clock.
  std::function<platform::DateTime()> clock;
  platform::DateTime Now() const;

  std::string Name() const override { return kServiceName; }
  void Initialize() override;
  // Without the store registration: the parts are handed in.
  void Initialize(std::unique_ptr<OfferTimelineController> timeline, IRewardManager* rewards);
  void Disable() override;
  bool IsInitialized() const { return isInitialized_; }
  void RegisterToSavegameHandler();

  OfferTimelineController* Timeline() const { return timeline_.get(); }

  void CreateOffer(const OfferDefinition& definition);
  OfferAvailabilityState CheckCurrentOfferAvailabilityState() const;
  void DiscardCurrentOffer();
  void DiscardLastChanceOpportunity() { DiscardCurrentOffer(); }
  void SetupNewOfferTimeline(const OfferTimeline* timeline);
  void ActivateNextOfferInTimeline();

  int SaveVersion() const override { return 1; }
  void OnNewGameData() override {}
  std::optional<std::string> GetSaveGameData() override;
  void LoadGameData(int version, const std::optional<std::string>& loadedData) override;

  // Definitions as stored: their fields under a type marker. A marker that
  // names no known type reads as none (logged), whatever the text asks for.
  static std::string WriteDefinition(const OfferDefinition& definition);
  static std::shared_ptr<const OfferDefinition> ReadDefinition(const std::string& json,
                                                               const std::string& source);
  static std::vector<std::string> KnownDefinitionTypes();

 private:
  std::unique_ptr<OfferTimelineController> timeline_;
  bool isInitialized_ = false;
};

}  // namespace qv
