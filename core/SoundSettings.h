#pragma once
// The game's sound vocabulary: every slot holds a text id of the audio
// catalogue; "No Sound" names no item and plays nothing.
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/scene/Component.h"
#include "toolkit/AutoEnum.h"

namespace qv {

enum class EnemyType : int;

class SFXSettings {
 public:
  static constexpr const char* NOBUTTONSOUND = "No Button Sound";

  struct EnemyTypeSFX {
    EnemyType type{};
    std::string sound = "No Sound";
    template <class V>
    void Fields(V& v) {
      v("type", type);
      v("sound", sound);
    }
  };

  // Per-kind sounds of enemies (or bosses), with a fallback.
  struct EnemySFX {
    std::string defaultSound = "No Sound";
    std::vector<EnemyTypeSFX> enemies;
    bool isBoss = false;

    // The first entry of that kind, else the default.
    const std::string& GetSFX(EnemyType type) const;
    // Content tools: one entry per kind below (enemies) or above (bosses) 1000.
    void GetAllEnemies(const std::vector<EnemyType>& kinds);
    void GetAllBosses(const std::vector<EnemyType>& kinds);

    template <class V>
    void Fields(V& v) {
      v("defaultSound", defaultSound);
      v("enemies", enemies);
      v("isBoss", isBoss);
    }
  };

  std::vector<std::string> buttonSounds;
  std::string revive = "No Sound";
  EnemySFX enemyHit;
  EnemySFX bossHit{"No Sound", {}, true};
  EnemySFX enemyDeath;
  EnemySFX bossDeath{"No Sound", {}, true};
  std::string worldKeyGrabbed = "No Sound";
  std::string lootboxCoinFlip = "No Sound";
  std::string lootboxChestBurst = "No Sound";
  std::string lootboxCommonItem = "No Sound";
  std::string lootboxRareItem = "No Sound";
  std::string lootboxEpicItem = "No Sound";
  std::string lootboxLegendaryItem = "No Sound";
  std::string playerHit = "No Sound";
  std::string playerDeath = "No Sound";
  std::string step = "No Sound";
  float stepSpeedMultiplier = 1;
  float maxStepSpeed = 10;
  float minStepSpeed = 0.1f;
  float stepTriggerVelocity = 0.1f;
  std::string enemyShoot = "No Sound";
  std::string playerShoot = "No Sound";
  std::string enemyGrenadeExplosion = "No Sound";
  std::string bulletWallImpact = "No Sound";
  std::string playerGrenadeExplosion = "No Sound";
  std::string homingMissleExplosion = "No Sound";
  std::string mineExplosion = "No Sound";
  std::string popsicleImpact = "No Sound";
  std::string coinsDropped = "No Sound";
  std::string coinsPickup = "No Sound";
  std::string gemsDropped = "No Sound";
  std::string gemsPickup = "No Sound";
  std::string runVictorySound = "No Sound";
  std::string upgradeRoulette = "No Sound";
  std::string upgradeResult = "No Sound";
  std::string commonUpgrade = "No Sound";
  std::string rareUpgrade = "No Sound";
  std::string epicUpgrade = "No Sound";
  std::string legendaryUpgrade = "No Sound";
  std::string worldUnlocked = "No Sound";
  std::string confetti = "No Sound";

  // Content-tool check row of a button's sound.
  struct ButtonCheck {
    std::string button;  // "parent/name", or "name" without a parent
    std::string sound = NOBUTTONSOUND;
    bool HasSound() const { return sound != NOBUTTONSOUND; }
    std::string Label() const { return button + ": " + sound; }
  };

  template <class V>
  void Fields(V& v) {
    v("buttonSounds", buttonSounds);
    v("revive", revive);
    v("enemyHit", enemyHit);
    v("bossHit", bossHit);
    v("enemyDeath", enemyDeath);
    v("bossDeath", bossDeath);
    v("worldKeyGrabbed", worldKeyGrabbed);
    v("lootboxCoinFlip", lootboxCoinFlip);
    v("lootboxChestBurst", lootboxChestBurst);
    v("lootboxCommonItem", lootboxCommonItem);
    v("lootboxRareItem", lootboxRareItem);
    v("lootboxEpicItem", lootboxEpicItem);
    v("lootboxLegendaryItem", lootboxLegendaryItem);
    v("playerHit", playerHit);
    v("playerDeath", playerDeath);
    v("step", step);
    v("stepSpeedMultiplier", stepSpeedMultiplier);
    v("maxStepSpeed", maxStepSpeed);
    v("minStepSpeed", minStepSpeed);
    v("stepTriggerVelocity", stepTriggerVelocity);
    v("enemyShoot", enemyShoot);
    v("playerShoot", playerShoot);
    v("enemyGrenadeExplosion", enemyGrenadeExplosion);
    v("bulletWallImpact", bulletWallImpact);
    v("playerGrenadeExplosion", playerGrenadeExplosion);
    v("homingMissleExplosion", homingMissleExplosion);
    v("mineExplosion", mineExplosion);
    v("popsicleImpact", popsicleImpact);
    v("coinsDropped", coinsDropped);
    v("coinsPickup", coinsPickup);
    v("gemsDropped", gemsDropped);
    v("gemsPickup", gemsPickup);
    v("runVictorySound", runVictorySound);
    v("upgradeRoulette", upgradeRoulette);
    v("upgradeResult", upgradeResult);
    v("commonUpgrade", commonUpgrade);
    v("rareUpgrade", rareUpgrade);
    v("epicUpgrade", epicUpgrade);
    v("legendaryUpgrade", legendaryUpgrade);
    v("worldUnlocked", worldUnlocked);
    v("confetti", confetti);
  }
};

struct MusicSettings {
  std::string mainMenu = "No Sound";
  std::string normalLevel = "No Sound";
  std::string bossLevel = "No Sound";
  template <class V>
  void Fields(V& v) {
    v("mainMenu", mainMenu);
    v("normalLevel", normalLevel);
    v("bossLevel", bossLevel);
  }
};

// The hub's one table of sound ids (content/settings/SoundSettings.json).
class SoundSettings : public platform::Component {
  PLATFORM_COMPONENT(SoundSettings)

 public:
  static constexpr const char* NOSOUND = "No Sound";

  AutoEnum sfxEnum;
  SFXSettings SFX;
  MusicSettings music;
  // Audio categories held while a run is paused.
  std::vector<std::string> muteCategoriesOnPause;

  // Content-tool choice lists, each starting with "No Sound".
  std::vector<std::string> GetMusic() const;
  // Pairs of label ("Category/item") and value (the item's id).
  std::vector<std::pair<std::string, std::string>> GetSFX() const;
  std::vector<std::string> GetCategories() const;

  template <class V>
  void Fields(V& v) {
    v("sfxEnum", sfxEnum);
    v("SFX", SFX);
    v("music", music);
    v("muteCategoriesOnPause", muteCategoriesOnPause);
  }
};

// Plays its sound when a content event calls it.
class SoundOnEvent : public GameBehaviour {
  PLATFORM_COMPONENT(SoundOnEvent)

 public:
  std::string sound = "No Sound";
  void PlaySound();

  template <class V>
  void Fields(V& v) {
    v("sound", sound);
  }

 protected:
  void OnInitialize() override {}
};

// A button's click sound: attached once, when the button first becomes active.
class ButtonSound : public platform::Component {
  PLATFORM_COMPONENT(ButtonSound)

 public:
  std::string sound = "No Sound";

  template <class V>
  void Fields(V& v) {
    v("sound", sound);
  }

  // The ids a content tool offers: "No Sound", then the table's button sounds.
  static std::vector<std::string> GetButtonSounds(const SFXSettings& table);

  void OnEnable() override;

 private:
  bool attached_ = false;
};

}  // namespace qv
