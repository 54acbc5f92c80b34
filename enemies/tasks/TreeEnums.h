#pragma once
// Enumerations only the trees use.
#include <string>

#include "platform/serial/Fields.h"

namespace qv {

enum class KnockbackType : int { Custom = 0, Forward = 1, Backward = 2 };
enum class PositionOriginType : int { StartPosition = 0, CurrentPosition = 1, CustomPosition = 2 };
enum class SpawnMethod : int { All = 0, RandomSelection = 1 };
// Index into the art settings' camera-shake table.
enum class Shake : int {
  PlayerHit = 0,
  SplitterBossSplit = 1,
  ExplosionShake = 2,
  HeavyShake = 3,
  LightShake = 4,
  KillShake = 5
};
// The sounds PlaySFX plays; the groups' gaps are part of the values.
enum class SFXID : int {
  Bullet_Impact = 0,
  Explosion = 1,
  Shoot = 2,
  Enemy_Shoot = 3,
  Boss_Death = 10,
  Boss_Hit = 11,
  Enemy_Death = 12,
  Enemy_Hit = 13,
  Coin_Collection = 20,
  Coin_Spawn = 21,
  Confetti_Explosion = 22,
  Engine = 23,
  Gem_Collection = 24,
  Gem_Spawn = 25,
  World_Key_Pickup = 26,
  Revive = 27,
  Player_Death = 30,
  Step = 31,
  Player_Hit = 32,
  Permanent_Upgrade_Result = 40,
  Permanent_Upgrades_Roulette = 41,
  Button_Press_Negative = 42,
  Button_Press_Positive = 43,
  Unlock_World = 44,
  Upgrade_Common = 45,
  Upgrade_Epic = 46,
  Upgrade_Legendary = 47,
  Upgrade_Rare = 48
};

// The member's name, or the number's digits for a value with no member.
std::string EnumText(SFXID id);
// The audio id: the member's name with every underscore a blank
// (Enemy_Shoot plays "Enemy Shoot"); the digits for a value with no member.
std::string SFXAudioId(SFXID id);

}  // namespace qv

GATERUN_ENUM_NAMES(qv::KnockbackType, {Custom, "Custom"}, {Forward, "Forward"}, {Backward, "Backward"});
GATERUN_ENUM_NAMES(qv::PositionOriginType, {StartPosition, "StartPosition"}, {CurrentPosition, "CurrentPosition"},
                   {CustomPosition, "CustomPosition"});
GATERUN_ENUM_NAMES(qv::SpawnMethod, {All, "All"}, {RandomSelection, "RandomSelection"});
GATERUN_ENUM_NAMES(qv::Shake, {PlayerHit, "PlayerHit"}, {SplitterBossSplit, "SplitterBossSplit"},
                   {ExplosionShake, "ExplosionShake"}, {HeavyShake, "HeavyShake"}, {LightShake, "LightShake"},
                   {KillShake, "KillShake"});
GATERUN_ENUM_NAMES(qv::SFXID, {Bullet_Impact, "Bullet_Impact"}, {Explosion, "Explosion"}, {Shoot, "Shoot"},
                   {Enemy_Shoot, "Enemy_Shoot"}, {Boss_Death, "Boss_Death"}, {Boss_Hit, "Boss_Hit"},
                   {Enemy_Death, "Enemy_Death"}, {Enemy_Hit, "Enemy_Hit"}, {Coin_Collection, "Coin_Collection"},
                   {Coin_Spawn, "Coin_Spawn"}, {Confetti_Explosion, "Confetti_Explosion"}, {Engine, "Engine"},
                   {Gem_Collection, "Gem_Collection"}, {Gem_Spawn, "Gem_Spawn"},
                   {World_Key_Pickup, "World_Key_Pickup"}, {Revive, "Revive"}, {Player_Death, "Player_Death"},
                   {Step, "Step"}, {Player_Hit, "Player_Hit"},
                   {Permanent_Upgrade_Result, "Permanent_Upgrade_Result"},
                   {Permanent_Upgrades_Roulette, "Permanent_Upgrades_Roulette"},
                   {Button_Press_Negative, "Button_Press_Negative"},
                   {Button_Press_Positive, "Button_Press_Positive"}, {Unlock_World, "Unlock_World"},
                   {Upgrade_Common, "Upgrade_Common"}, {Upgrade_Epic, "Upgrade_Epic"},
                   {Upgrade_Legendary, "Upgrade_Legendary"}, {Upgrade_Rare, "Upgrade_Rare"});
