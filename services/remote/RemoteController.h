/*
 * Declares the component through which features reach their remote payloads. One RemoteData object
 * holds the payload holders, and the typed getters hand out references into it through Data(), so
 * a change made through one getter is seen by whoever shares that object. Progress is read from
 * Status(), whose enum values are compared by order, while a running fetch is told from the
 * time-out routine's handle. The backend sits behind IRemoteSystem and comes either from a
 * ready-made object or from a factory. The static key names tie each payload to its name in the
 * configuration.
 */
#pragma once
// Remote configuration: asks the platform for the values once it is ready,
// decides for every key whether its value is new since the application
// started, and reads typed payloads. Lives in the boot scene and survives
// scene changes; the hub's remoteSettings points to it.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/IRemoteController.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "services/remote/IRemoteSystem.h"
#include "services/remote/RemoteData.h"
#include "toolkit/TimeSpanSerializable.h"

namespace qv {

class GameController;

class RemoteController : public platform::Component, public IRemoteController {
  PLATFORM_COMPONENT(RemoteController)

 public:
  // Made together with the controller because Data() dereferences it without a null test; whoever
  // replaces it must put a non-null object here. References handed out earlier keep pointing into
  // the old object.
  std::shared_ptr<RemoteData> assetRemoteData = std::make_shared<RemoteData>();
  std::map<std::string, std::size_t> hashMap;
  bool requestDataOnStartup = true;
  float timeOut = 5;  // real seconds, one fetch
  // Sole owner of the backend. The member has the same name as the namespace, yet
  // platform::RoutineHandle on the next line still compiles, since lookup before :: ignores
  // variables.
  std::unique_ptr<IRemoteSystem> platform;
  // IsFetching reports just whether this handle is set, so a handle left set after a fetch has
  // ended would still read as fetching.
  platform::RoutineHandle timeOutTracker;
  std::function<void()> callbackOnDataUpdate;
  std::function<void()> callbackOnFailedUpdate;
  TimeSpanSerializable refetchDataAfter;

  // Makes the platform when Initialize finds none (the game's, over the
  // content's settings); tests put their own in `platform` first.
  std::function<std::unique_ptr<IRemoteSystem>()> platformFactory;

  RemoteController();
  // The unique_ptr member rules out an implicit copy constructor, so copying needs this one. A
  // field added to the class is copied only if this constructor does so; otherwise the copy starts
  // with the field's default.
  RemoteController(const RemoteController& other);
  ~RemoteController() override;

  // Null until an instance has been registered, so callers that may run early have to test it.
  static RemoteController* Instance() { return instance; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void Initialize();
  void AssignSelf(GameController* gameController);
  void RequestUpdate(bool forced, std::function<void()> callback,
                     std::function<void()> callbackOnFailed);

  RemoteDataStatus Status() const;
  // A range test on the enum's order: HAS_DATA and each status declared after it count as having
  // data. Inserting or moving a status changes the answer here and in IsInitialized.
  bool HasData() const override { return Status() >= RemoteDataStatus::HAS_DATA; }
  // Unlike HasData, an exact match: another status that also has data does not count as new.
  bool HasNewData() const { return Status() == RemoteDataStatus::Updated; }
  bool IsFetching() const { return static_cast<bool>(timeOutTracker); }
  // Strictly greater, so NotInitialized itself gives false and each status ordered after it gives
  // true, whether or not data has arrived.
  bool IsInitialized() const override { return Status() > RemoteDataStatus::NotInitialized; }
  const TimeSpanSerializable& RefetchDataAfter() const { return refetchDataAfter; }

  RemoteData& Data() override { return *assetRemoteData; }
  std::string RemoteText(const std::string& key) override;
  bool IsRemoteConfigDataNew(const std::string& key) override;
  void OnRemoteChanges() override;
  void OnRemoteFailed() override;

  RemoteConfigAppsFlyer ReadAppsFlyer();

  // This getter and those below start no fetch and copy nothing. The reference stays valid only as
  // long as the RemoteData object it points into.
  EventRemoteConfigSettings& EventRemoteConfig() { return Data().eventRemoteConfig; }
  PermanentUpgradeRemoteConfigSettings& PermanentUpgradeRemoteConfig() {
    return Data().permanentUpgradeRemoteConfig;
  }
  UpgradeRemoteConfigSettings& UpgradeDropRemoteConfig() { return Data().upgradeDropRemoteConfig; }
  WorldRemoteConfigSettings& WorldRemoteConfig() { return Data().worldRemoteConfig; }
  BossRemoteConfigSettings& BossRemoteConfig() { return Data().bossRemoteConfig; }
  FTUERemoteConfigSettings& FTUERemoteConfig() { return Data().ftueRemoteConfig; }
  MilestonesRemoteConfigSettings& MilestonesRemoteConfig() { return Data().milestonesRemoteConfig; }
  AppRemoteConfigSettings& AppVersionRemoteConfig() { return Data().appVersionRemoteConfig; }
  EnergyRemoteConfigSettings& EnergyRemoteConfig() { return Data().energyRemoteConfig; }
  PlayerRemoteConfigSettings& PlayerRemoteConfig() { return Data().playerRemoteConfig; }
  RvRemoteConfigSettings& RvRemoteConfig() { return Data().rvRemoteConfig; }
  JoystickRemoteConfigSettings& JoystickRemoteConfig() { return Data().joystickRemoteConfig; }
  ItemRemoteConfigSettings& ItemsRemoteConfig() { return Data().itemsRemoteConfig; }
  LootboxRemoteConfigSettings& LootboxRemoteConfig() { return Data().lootboxRemoteConfig; }
  WorldDropTableRemoteConfigSettings& WorldDropTableRemoteConfig() {
    return Data().worldDropTableRemoteConfig;
  }
  LevelingRewardsRemoteConfigSettings& LevelingRewardsRemoteConfig() {
    return Data().levelingRewardsRemoteConfig;
  }
  OfferRemoteConfigSettings& OfferRemoteConfig() { return Data().offerRemoteConfig; }
  WorldKeysRemoteConfigSettings& WorldKeysRemoteConfig() { return Data().worldKeysRemoteConfig; }
  ShortRunRemoteConfigSettings& ShortRunRemoteConfig() { return Data().shortRunRemoteConfig; }
  StopToShootRemoteConfigSettings& StopToShootRemoteConfig() { return Data().stopToShootRemoteConfig; }
  // A bare string rather than a settings class, so it has no new-data flag of its own; it starts
  // as "NoFirebaseConfig".
  std::string& SegmentRemoteConfig() { return Data().segmentRemoteConfig; }

  // RemoteSettingsHandler::kOrder repeats these spellings as its own literals. If a key is changed
  // here alone, SetHandler returns false for the new name and the feature's payload is not applied
  // through the handler.
  static constexpr const char* EnergyFieldName = "energy_config";
  static constexpr const char* PlayerFieldName = "player_config";
  static constexpr const char* PermanentUpgradeFieldName = "permanent_upgrade_config";
  static constexpr const char* WorldFieldName = "world_config";
  // Taken from JsonEventData so that the class and the controller share one spelling.
  static constexpr const char* EventFieldName = JsonEventData::kFieldName;
  static constexpr const char* BossFieldName = "boss_config";
  static constexpr const char* UpgradeDropFieldName = "upgrade_drop_config";
  static constexpr const char* FTUEFieldName = "ftue_config";
  static constexpr const char* MilestonesFieldName = "milestones_config";
  static constexpr const char* RVFieldName = "rewarded_video_config";
  static constexpr const char* JoystickFieldName = "joystick_config";
  static constexpr const char* ItemsFieldName = "items_config";
  static constexpr const char* LootboxFieldName = "lootbox_config";
  static constexpr const char* WorldDropTableFieldName = "world_droptable_config";
  static constexpr const char* LevelRewardsFieldName = "level_reward_config";
  static constexpr const char* OffersFieldName = "offers_config";
  static constexpr const char* WorldKeysFieldName = "worldkeys_config";
  static constexpr const char* ShortRunFieldName = "short_run_config";
  static constexpr const char* StopToShootFieldName = "stop_to_shoot_config";
  // This key, the segment key and the internal upgrade key are absent from
  // RemoteSettingsHandler::kOrder, so no handler can be set for them.
  static constexpr const char* AppVersionFieldName = "app_config";
  static constexpr const char* SegmentFieldName = "segment_config";
  static constexpr const char* InternalUpgradeFieldName = "internal_upgrade_config";

 private:
  // Inline, so this header alone defines the one pointer for the whole program.
  static inline RemoteController* instance = nullptr;

  platform::Routine WaitForPlatform();
  platform::Routine TimeOutRoutine();
  void InitializeRemoteSettings();
  void ReadRemoteSettings();
  bool duplicate_ = false;
};

}  // namespace qv
