/*
 * Fixes a number for each enemy kind and ties it to a text name. The enum gives the values, and
 * the table after it lists the same members with their names, so a new kind needs an entry in
 * both. The values fall into three ranges: 0 to 24, the bosses from 1000, and two more kinds from
 * 2000.
 */
#pragma once
// The enemy kinds; each member's name is also its template's name under
// "Enemies/".
#include "platform/serial/Fields.h"

namespace qv {

enum class EnemyType : int {
  None = 0,
  Enemy = 1,
  ArmoredEnemy = 2,
  BatEnemy = 3,
  DrifterEnemy = 4,
  DualWieldEnemy = 5,
  EnemyCharging = 6,
  EnemyHeavy = 7,
  EnemyLight = 8,
  GrenadeLobberEnemy = 9,
  GrenadeMultiEnemy = 10,
  JumperEnemy = 11,
  KamikazeEnemy = 12,
  LittlePackEnemy = 13,
  MadRangedEnemy = 14,
  PackEnemy = 15,
  RangedEnemy = 16,
  ShieldEnemy = 17,
  ShotgunEnemy = 18,
  PhantomEnemy = 19,
  TreasureEnemy = 20,
  TriGrenadeEnemy = 21,
  HealerEnemy = 22,
  // A different kind from EnemyFirework, which is 2001 and has its own name.
  FireworkEnemy = 23,
  SplitterVariant = 24,
  // The numbering jumps here, so the values cannot serve as indexes into a packed array.
  Boss = 1000,
  BatBoss = 1001,
  CoreBoss = 1002,
  SnakeBoss = 1003,
  SplitterBoss = 1004,
  TitanBoss = 1005,
  EnemySyringe = 2000,
  EnemyFirework = 2001,
};

}  // namespace qv

// Each string repeats its member letter for letter; a slip here would give that kind the wrong
// template name.
GATERUN_ENUM_NAMES(qv::EnemyType, {None, "None"}, {Enemy, "Enemy"}, {ArmoredEnemy, "ArmoredEnemy"},
                   {BatEnemy, "BatEnemy"}, {DrifterEnemy, "DrifterEnemy"},
                   {DualWieldEnemy, "DualWieldEnemy"}, {EnemyCharging, "EnemyCharging"},
                   {EnemyHeavy, "EnemyHeavy"}, {EnemyLight, "EnemyLight"},
                   {GrenadeLobberEnemy, "GrenadeLobberEnemy"},
                   {GrenadeMultiEnemy, "GrenadeMultiEnemy"}, {JumperEnemy, "JumperEnemy"},
                   {KamikazeEnemy, "KamikazeEnemy"}, {LittlePackEnemy, "LittlePackEnemy"},
                   {MadRangedEnemy, "MadRangedEnemy"}, {PackEnemy, "PackEnemy"},
                   {RangedEnemy, "RangedEnemy"}, {ShieldEnemy, "ShieldEnemy"},
                   {ShotgunEnemy, "ShotgunEnemy"}, {PhantomEnemy, "PhantomEnemy"},
                   {TreasureEnemy, "TreasureEnemy"}, {TriGrenadeEnemy, "TriGrenadeEnemy"},
                   {HealerEnemy, "HealerEnemy"}, {FireworkEnemy, "FireworkEnemy"},
                   {SplitterVariant, "SplitterVariant"}, {Boss, "Boss"}, {BatBoss, "BatBoss"},
                   {CoreBoss, "CoreBoss"}, {SnakeBoss, "SnakeBoss"},
                   {SplitterBoss, "SplitterBoss"}, {TitanBoss, "TitanBoss"},
                   {EnemySyringe, "EnemySyringe"}, {EnemyFirework, "EnemyFirework"});
