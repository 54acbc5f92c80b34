#pragma once
// The start pack: created once, from the first offer definition, when the
// lootbox tutorial is done and the player is on the world-select tab; its
// popup shows then and on later triggers, and once more as a last chance
// after the offer has run out. The record remembers both.
#include <functional>
#include <string_view>

#include "core/PersistedGameBehaviour.h"
#include "platform/scene/Ref.h"

namespace platform {
class Transform;
}

namespace qv {

class BottomBarBase;
class OfferController;
class StartPackPopupBase;
class TutorialProgress;
enum class BottomBarType;
struct OfferSettings;

struct OfferSaveState {
  static constexpr std::string_view kXmlName = "OfferSaveState";
  bool offeredStartPack = false;
  bool offeredStartPackLastChance = false;
  template <class V>
  void Fields(V& v) {
    v("offeredStartPack", offeredStartPack);
    v("offeredStartPackLastChance", offeredStartPackLastChance);
  }
};

class OfferManager : public PersistedGameBehaviour<OfferSaveState> {
  PLATFORM_COMPONENT(OfferManager)

 public:
  static constexpr const char* persistedFieldName = "OfferState";
  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // The "Offer" service; taken from the core at initialisation unless set.
  OfferController* coreOfferController = nullptr;
  platform::Ref<StartPackPopupBase> popupInstance;

  // What the scene answers: where the popup goes and whether the win
  // streak's run-start popup is up.
  struct Links {
    std::function<platform::Transform*()> popupParent;
    std::function<bool()> isRunStartScreenOpen;
  } links;

  OfferController* CoreOfferController() const { return coreOfferController; }
  bool OfferedStartPack() { return State().offeredStartPack; }
  void OfferedStartPack(bool value);
  bool OfferedStartPackLastChance() { return State().offeredStartPackLastChance; }
  void OfferedStartPackLastChance(bool value);

  void TryOfferTrigger();
  void CheckToStartOffer();
  void TryShowOfferPopup();

  const OfferSettings* Settings() const;

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;

 private:
  void OnBottomBarClicked(BottomBarType type);
  bool LootboxTutorialDone() const;
  bool OnWorldSelectTab() const;
  BottomBarBase* BottomBar() const;
  TutorialProgress* Tutorials() const;
  platform::Ref<BottomBarBase> listenedBar_;
  platform::Ref<GameBehaviour> listenedTutorials_;
};

}  // namespace qv
