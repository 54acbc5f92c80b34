#include "app/RunPilot.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "items/DropController.h"
#include "items/pickups/DroppedHealthPack.h"
#include "items/pickups/DroppedItem.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/BulletBase.h"
#include "player/Indicator.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "player/ProjectileController.h"
#include "run/Gateway.h"
#include "run/LevelController.h"
#include "run/LevelMetadata.h"
#include "run/ProximityMineTrap.h"
#include "run/RunController.h"
#include "run/SpikeTile.h"
#include "run/WorldKey.h"
#include "screens/UpgradeArrow.h"
#include "toolkit/DevLog.h"

namespace qv::app {

namespace {

using platform::Input;
using platform::Vector2;
using platform::Vector3;

// The stick reads a drag of 100 pixels as full speed.
constexpr float kFullDragPixels = 100;
// The hero's preferred distance from its enemy, in metres.
constexpr float kNearDistance = 3.5f;
constexpr float kFarDistance = 7.0f;
// Frames of pushing without getting anywhere before a sidestep, and its length.
constexpr int kStuckFrames = 60;
constexpr int kSidestepFrames = 30;
// Frames a path over the mesh is followed before it is found again.
constexpr int kPathFrames = 20;
// Frames the hero walks to one pickup before leaving it.
constexpr int kLootFrames = 60 * 6;
// A casual player notices a shot about this long before it arrives, and
// steps aside from one that would pass within this reach of the hero.
constexpr float kDodgeLookAhead = 0.45f;
constexpr float kDodgeReach = 0.9f;
// A marker is left with this much to spare.
constexpr float kMarkerMargin = 0.6f;
// Frames a step aside is held, and frames between looks for markers.
constexpr int kDodgeFrames = 14;
constexpr int kMarkerFrames = 5;
constexpr int kEnemyProjectilesLayer = 9;
// A marker fainter than this is not seen.
constexpr float kMarkerSeen = 0.1f;
// A hazard is given this much room beyond its reach.
constexpr float kHazardMargin = 1.5f;
constexpr int kHazardFrames = 15;
// Frames spent bending round hazards before giving up on them, and frames
// before they are looked for again.
constexpr int kHazardPatience = 60 * 3;
constexpr int kHazardRest = 60 * 2;

Vector2 Flat(Vector3 from, Vector3 to) { return {to.x - from.x, to.z - from.z}; }

Vector2 Unit(Vector2 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y);
  return l > 1e-4f ? Vector2{v.x / l, v.y / l} : Vector2{0, 0};
}

size_t ComponentSlot(const platform::Component* c) {
  const auto& all = c->gameObject()->components();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].get() == c) return i;
  return all.size();
}

// The enabled components of a kind on `scene`'s live objects, in the scene's
// own object order: which marker or hazard is weighed first changes where the
// pilot steers, so this must read exactly as a scan of the scene would.
template <class T>
void OnFloor(const platform::Scene& scene, std::vector<T*>& out) {
  out.clear();
  platform::Engine* engine = scene.engine();
  if (!engine) return;
  engine->Active<T>().ItemsInto(out);
  std::erase_if(out, [&](const T* c) {
    const platform::GameObject* go = c->gameObject();
    return c->isDestroying() || !go || go->scene() != &scene || go->isDestroying() ||
           !go->activeInHierarchy();
  });
  std::sort(out.begin(), out.end(), [](const T* a, const T* b) {
    const size_t ia = a->gameObject()->sceneIndex(), ib = b->gameObject()->sceneIndex();
    if (ia != ib) return ia < ib;
    return ComponentSlot(a) < ComponentSlot(b);
  });
}

}  // namespace

Vector2 ChooseDodge(Vector3 hero, const std::vector<PilotThreat>& threats) {
  Vector2 best{0, 0};
  float soonest = std::numeric_limits<float>::max();
  for (const PilotThreat& t : threats) {
    const Vector2 toHero = Flat(t.at, hero);
    const Vector2 v{t.velocity.x, t.velocity.z};
    const float speed2 = v.x * v.x + v.y * v.y;
    if (speed2 < 0.01f) {
      // A marker: walk straight out of it, now.
      const float d = std::sqrt(toHero.x * toHero.x + toHero.y * toHero.y);
      if (t.radius <= 0 || d >= t.radius + kMarkerMargin) continue;
      if (0 < soonest) {
        soonest = 0;
        best = d > 1e-3f ? Unit(toHero) : Vector2{1, 0};
      }
      continue;
    }
    // A shot: when it passes closest, and how close.
    const float when = (toHero.x * v.x + toHero.y * v.y) / speed2;
    if (when < 0 || when > kDodgeLookAhead || when >= soonest) continue;
    const Vector2 pass{t.at.x + v.x * when, t.at.z + v.y * when};
    const Vector2 off{hero.x - pass.x, hero.z - pass.y};
    if (off.x * off.x + off.y * off.y > kDodgeReach * kDodgeReach) continue;
    // Across the line of flight, on the side the hero already stands.
    Vector2 side = Unit({-v.y, v.x});
    if (side.x * off.x + side.y * off.y < 0) side = {-side.x, -side.y};
    soonest = when;
    best = side;
  }
  return best;
}

Vector2 SteerClear(Vector3 hero, Vector2 direction, const std::vector<PilotHazard>& hazards) {
  for (const PilotHazard& h : hazards) {
    const Vector2 to = Flat(hero, h.at);
    const float d = std::sqrt(to.x * to.x + to.y * to.y);
    if (h.radius <= 0 || d >= h.radius + kHazardMargin) continue;
    const Vector2 in = d > 1e-3f ? Vector2{to.x / d, to.y / d} : Vector2{0, 1};
    if (d < h.radius) return {-in.x, -in.y};  // standing on it: off, now
    const float into = direction.x * in.x + direction.y * in.y;
    if (into <= 0) continue;
    // The nearer, the more of the way into it turns aside, so the hero bends
    // round smoothly instead of turning back and forth at one distance.
    const float near = (h.radius + kHazardMargin - d) / kHazardMargin;
    const float turn = std::min(1.0f, 2 * near) * into;
    // Aside on the side the way already leans; straight at it, the left.
    Vector2 side{-in.y, in.x};
    const float lean = side.x * direction.x + side.y * direction.y;
    if (lean < -1e-3f) side = {-side.x, -side.y};
    const float out = near > 0.5f ? near - 0.5f : 0;
    direction = Unit({direction.x + (side.x - in.x) * turn - in.x * out,
                      direction.y + (side.y - in.y) * turn - in.y * out});
  }
  return direction;
}

SteerChoice ChooseSteer(const PilotView& view, float nearDistance, float farDistance) {
  SteerChoice choice;
  const Vector2 dodge = ChooseDodge(view.hero, view.threats);
  if (dodge.x != 0 || dodge.y != 0) {
    choice.direction = dodge;
    choice.reason = SteerChoice::Reason::Dodge;
    return choice;
  }
  if (view.hasEnemy) {
    const Vector2 to = Flat(view.hero, view.enemy);
    const float distance = std::sqrt(to.x * to.x + to.y * to.y);
    if (distance > farDistance) {
      choice.direction = Unit(to);
      choice.reason = SteerChoice::Reason::Approach;
      choice.aim = view.enemy;
    } else if (distance < nearDistance) {
      const Vector2 away = Unit({-to.x, -to.y});
      // Right on top of it: any way out will do.
      choice.direction = away.x == 0 && away.y == 0 ? Vector2{1, 0} : away;
      choice.reason = SteerChoice::Reason::Retreat;
    } else {
      choice.reason = SteerChoice::Reason::Hold;
    }
    return choice;
  }
  if (view.hasLoot) {
    choice.direction = Unit(Flat(view.hero, view.loot));
    choice.reason = SteerChoice::Reason::Loot;
    choice.aim = view.loot;
    return choice;
  }
  if (view.hasKey) {
    choice.direction = Unit(Flat(view.hero, view.key));
    choice.reason = SteerChoice::Reason::Key;
    choice.aim = view.key;
    return choice;
  }
  if (view.gatewayOpen) {
    // Line up with the doorway first, then walk straight through it.
    const Vector2 through = Unit({view.gatewayForward.x, view.gatewayForward.z});
    const Vector2 rel = Flat(view.gateway, view.hero);
    const float along = rel.x * through.x + rel.y * through.y;
    const float across = rel.x * -through.y + rel.y * through.x;
    Vector3 aim = view.gateway + Vector3{through.x, 0, through.y} * 2.0f;
    if (along < -0.2f && std::fabs(across) > 0.25f)
      aim = view.gateway - Vector3{through.x, 0, through.y} * std::min(2.0f, -along);
    choice.direction = Unit(Flat(view.hero, aim));
    choice.reason = SteerChoice::Reason::Gateway;
    choice.aim = aim;
  }
  return choice;
}

void RunPilot::Drag(Vector2 direction, bool stickTook) {
  if (held_ && !stickTook) {
    Release();
    return;
  }
  if (!held_) {
    // A finger on the lower middle of the screen, where no button sits.
    anchor_ = {platform::Screen::width() * 0.5f, platform::Screen::height() * 0.3f};
    Input::SetMousePosition(anchor_);
    Input::SetMouseButton(0, true);
    held_ = true;
    return;  // the press frame only places the stick
  }
  Input::SetMousePosition(
      {anchor_.x + direction.x * kFullDragPixels, anchor_.y + direction.y * kFullDragPixels});
}

void RunPilot::Release() {
  if (!held_) return;
  Input::SetMousePosition(anchor_);
  Input::SetMouseButton(0, false);
  held_ = false;
}

void RunPilot::Unstick(Vector2& direction, Vector3 hero) {
  if (sidestepFrames_ > 0) {
    --sidestepFrames_;
    direction = {-direction.y * sidestepSign_, direction.x * sidestepSign_};
    return;
  }
  // Pushing against something, or bouncing off it, gets nowhere: under half a
  // metre in a second of steering is stuck.
  if (stuckFrames_++ == 0) stuckFrom_ = hero;
  if (stuckFrames_ >= kStuckFrames) {
    const Vector2 moved = Flat(stuckFrom_, hero);
    stuckFrames_ = 0;
    if (moved.x * moved.x + moved.y * moved.y < 0.5f * 0.5f) {
      sidestepFrames_ = kSidestepFrames;
      sidestepSign_ = -sidestepSign_;
    }
  }
}

void RunPilot::FollowMesh(Vector2& direction, Vector3 hero, Vector3 aim) {
  const Vector2 moved = Flat(pathAim_, aim);
  if (--pathAge_ <= 0 || moved.x * moved.x + moved.y * moved.y > 1.0f) {
    pathAge_ = kPathFrames;
    pathAim_ = aim;
    corners_.clear();
    platform::NavMeshPath path;
    if (platform::NavMesh::CalculatePath(hero, aim, platform::NavMesh::AllAreas, path))
      corners_ = path.corners();
    // The first corner is where the hero stood when the path was found.
    nextCorner_ = 1;
  }
  // A corner once reached is passed for good: heading back to it as the hero
  // walks on would turn it round every few steps.
  while (nextCorner_ < corners_.size()) {
    const Vector2 to = Flat(hero, corners_[nextCorner_]);
    if (to.x * to.x + to.y * to.y > 0.3f * 0.3f) {
      direction = Unit(to);
      return;
    }
    ++nextCorner_;
  }
}

float RunPilot::WayLeft(Vector3 hero, Vector3 aim) const {
  if (nextCorner_ >= corners_.size()) {
    const Vector2 to = Flat(hero, aim);
    return std::sqrt(to.x * to.x + to.y * to.y);
  }
  float left = Vector3::Distance(hero, corners_[nextCorner_]);
  for (size_t i = nextCorner_ + 1; i < corners_.size(); ++i) left += Vector3::Distance(corners_[i - 1], corners_[i]);
  return left;
}

void RunPilot::WatchWay(bool aimed, Vector3 hero, Vector3 aim) {
  if (!aimed) {
    wayFrames_ = 0;
    wayBest_ = std::numeric_limits<float>::max();
    return;
  }
  // Bending round a hazard can keep the hero turning where the only way
  // leads over it, so the bends last no longer than the way keeps getting
  // shorter: once it has not for a while, the hazards are crossed.
  const float left = WayLeft(hero, aim);
  const Vector2 moved = Flat(wayAim_, aim);
  if (left < wayBest_ - 0.5f || moved.x * moved.x + moved.y * moved.y > 1.0f) {
    wayAim_ = aim;
    wayBest_ = left;
    wayFrames_ = 0;
    return;
  }
  if (++wayFrames_ <= kHazardPatience || hazards_.empty()) return;
  wayFrames_ = 0;
  wayBest_ = left;
  hazards_.clear();
  hazardAge_ = kHazardRest;
}

void RunPilot::FindLoot(PilotView& view, LevelController& level, const PlayerInstance& hero) {
  DropController* drops = level.dropController.get();
  if (!drops) return;
  float best = std::numeric_limits<float>::max();
  const platform::Component* nearest = nullptr;
  auto consider = [&](const platform::Component* pickup) {
    if (!pickup || !pickup->gameObject() || !pickup->gameObject()->activeInHierarchy()) return;
    if (std::find(lootGivenUp_.begin(), lootGivenUp_.end(), pickup) != lootGivenUp_.end()) return;
    const Vector3 at = pickup->transform()->position();
    const Vector2 to = Flat(view.hero, at);
    const float d = to.x * to.x + to.y * to.y;
    if (d < best) {
      best = d;
      nearest = pickup;
      view.loot = at;
    }
  };
  for (const auto& item : drops->curFloorItems) consider(item.get());
  // The floor's upgrade pickup, once it can be touched: the cards come first.
  if (const platform::GameObject* arrowObject = level.upgradeArrow.get())
    if (const auto* arrow = arrowObject->GetComponent<UpgradeArrow>())
      if (arrow->IsWaitingForChoice() && arrow->collider && arrow->collider->enabled()) consider(arrow);
  // Health is worth a walk only to a hurt hero.
  if (hero.health < hero.maxHealth)
    for (const auto& pack : drops->droppedHealthPackList) consider(pack.get());
  if (!nearest) return;
  if (nearest != lootTarget_) {
    lootTarget_ = nearest;
    lootFrames_ = 0;
  }
  if (++lootFrames_ > kLootFrames) {
    lootGivenUp_.push_back(nearest);
    return;
  }
  view.hasLoot = true;
}

void RunPilot::FindThreats(PilotView& view, GameController& hub) {
  if (const ProjectileController* projectiles = hub.projectileController.Get()) {
    // Enemy shots fly on the enemy projectile layer; the hero's own pools are passed by.
    for (const auto& poolRef : projectiles->projectilePools) {
      const BulletPool* pool = poolRef.get();
      if (!pool) continue;
      for (const auto& ref : pool->active) {
        const BulletBase* bullet = ref.get();
        if (!bullet || !bullet->gameObject()->activeInHierarchy()) continue;
        if (bullet->gameObject()->layer() != kEnemyProjectilesLayer) break;  // a pool holds one kind
        const platform::Rigidbody* body = bullet->rigidbody.get();
        const Vector3 velocity = body ? body->velocity() : bullet->projectile.direction * bullet->projectile.speed;
        view.threats.push_back({bullet->transform()->position(), velocity, 0});
      }
    }
  }
  if (--markerAge_ <= 0) {
    markerAge_ = kMarkerFrames;
    markers_.clear();
    if (const platform::Scene* scene = hub.gameObject() ? hub.gameObject()->scene() : nullptr)
      SeenMarkers(*scene, markers_);
  }
  view.threats.insert(view.threats.end(), markers_.begin(), markers_.end());
}

void SeenMarkers(const platform::Scene& scene, std::vector<PilotThreat>& out) {
  out.clear();
  std::vector<Indicator*> markers;
  OnFloor(scene, markers);
  for (const Indicator* marker : markers)
    // A marker faded out stays switched on for reuse; only one that shows counts.
    if (marker->IsActive() && marker->landingSprite && marker->landingSprite->color.a > kMarkerSeen) {
      // A marker is drawn twice its reach across.
      const float radius = marker->transform()->lossyScale().x * 0.5f;
      out.push_back({marker->transform()->position(), {0, 0, 0}, radius});
    }
}

void SeenHazards(const platform::Scene& scene, std::vector<PilotHazard>& out) {
  out.clear();
  std::vector<ProximityMineTrap*> mines;
  OnFloor(scene, mines);
  for (const ProximityMineTrap* mine : mines)
    if (!mine->exploded()) out.push_back({mine->transform()->position(), mine->explosionRadius});
  std::vector<SpikeTile*> tiles;
  OnFloor(scene, tiles);
  for (const SpikeTile* spikes : tiles) {
    // The tile's trigger is its square; the hero is kept off its corners too.
    const auto* box = spikes->gameObject()->GetComponent<platform::BoxCollider>();
    const float half = box ? 0.5f * std::max(box->size().x, box->size().z) : 1.0f;
    out.push_back({spikes->transform()->position(), half * 1.2f});
  }
}

void RunPilot::FindHazards(GameController& hub) {
  hazards_.clear();
  if (const platform::Scene* scene = hub.gameObject() ? hub.gameObject()->scene() : nullptr)
    SeenHazards(*scene, hazards_);
}

namespace {

const char* ReasonName(SteerChoice::Reason reason) {
  switch (reason) {
    case SteerChoice::Reason::Idle: return "idle";
    case SteerChoice::Reason::Approach: return "approaching an enemy";
    case SteerChoice::Reason::Retreat: return "backing off an enemy";
    case SteerChoice::Reason::Hold: return "holding at an enemy";
    case SteerChoice::Reason::Loot: return "walking to a pickup";
    case SteerChoice::Reason::Key: return "walking to the key";
    case SteerChoice::Reason::Gateway: return "walking to the gateway";
    case SteerChoice::Reason::Dodge: return "dodging";
  }
  return "?";
}

std::string At(Vector3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

std::string DescribeStall(GameController& hub, const std::string& pilot, float seconds) {
  LevelController* level = hub.levelController.Get();
  const RunController* run = hub.runController.Get();
  PlayerController* players = hub.playerController.Get();
  const PlayerInstance* hero = players ? players->Player() : nullptr;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", seconds);
  std::string line = "autoplay: floor ";
  line += level ? level->CurrentLevelName() : std::string("?");
  if (level) line += " (floor " + std::to_string(level->currentLevel) + ")";
  line += std::string(" made no progress for ") + buf + " s; ";
  if (hero)
    line += "hero at " + At(hero->transform()->position()) + " health " + std::to_string(hero->health) +
            (hero->isAlive ? "" : " dead") + (hero->canMove ? "" : " held");
  else
    line += "no hero";
  if (run) line += run->canPause ? "; run on" : "; run over";
  if (level) {
    line += level->completedCurrentLevel ? "; cleared" : "; not cleared";
    if (const platform::GameObject* arrowObject = level->upgradeArrow.get())
      if (const auto* arrow = arrowObject->GetComponent<UpgradeArrow>(); arrow && arrow->IsWaitingForChoice())
        line += "; upgrade pickup waiting at " + At(arrow->transform()->position()) +
                (arrowObject->activeInHierarchy() ? "" : " hidden") +
                (arrow->collider && arrow->collider->enabled() ? " touchable" : " untouchable");
    if (const Gateway* gateway = level->currentGateway.get()) {
      const LevelEnd* exit = gateway->levelEnd.get();
      line += "; gateway at " + At(gateway->transform()->position()) +
              (exit && exit->gameObject()->activeInHierarchy() ? " open" : " shut") +
              (exit && exit->done ? " passed" : "");
    } else {
      line += "; no gateway";
    }
    const EnemyController* enemies = level->enemyController.get();
    const size_t listed = enemies ? enemies->activeEnemies.size() : 0;
    line += "; enemies " + std::to_string(enemies ? enemies->ActiveEnemyCount() : 0) + " counted of " +
            std::to_string(listed) + " listed:";
    if (enemies)
      for (const platform::Ref<EnemyBase>& ref : enemies->activeEnemies) {
        const EnemyBase* enemy = ref.get();
        if (!enemy) {
          line += " [gone]";
          continue;
        }
        const std::string_view kind = platform::serial::EnumToName(enemy->type);
        line += " [" + std::string(kind.empty() ? "?" : kind) + " " + enemy->gameObject()->name() + " at " +
                At(enemy->transform()->position()) + " health " + std::to_string(enemy->health) +
                (enemy->IsAlive() ? " alive" : " dead") + (enemy->isActive ? " active" : " inactive") +
                (enemy->gameObject()->activeInHierarchy() ? "" : " switched off") +
                (enemy->isIgnorable ? " ignorable" : "") + "]";
      }
  }
  return line + "; pilot " + pilot;
}

std::string RunPilot::DescribeSelf() const {
  const SteerChoice::Reason reason = lastChoice_.reason;
  std::string text = ReasonName(reason);
  if (reason == SteerChoice::Reason::Approach || reason == SteerChoice::Reason::Loot ||
      reason == SteerChoice::Reason::Key || reason == SteerChoice::Reason::Gateway)
    text += " toward " + At(lastChoice_.aim);
  text += held_ ? ", finger down" : ", finger up";
  if (!corners_.empty())
    text += ", path corner " + std::to_string(nextCorner_) + " of " + std::to_string(corners_.size()) +
            (nextCorner_ < corners_.size() ? " at " + At(corners_[nextCorner_]) : std::string());
  if (sidestepFrames_ > 0) text += ", stepping aside";
  if (!hazards_.empty()) text += ", " + std::to_string(hazards_.size()) + " hazards seen";
  if (!lootGivenUp_.empty()) text += ", " + std::to_string(lootGivenUp_.size()) + " pickups left lying";
  char buf[64];
  std::snprintf(buf, sizeof buf, "; the hero walked %.1f m meanwhile", walked_);
  return text + buf;
}

void RunPilot::WatchProgress(GameController& hub) {
  // Whatever a floor moving on changes: its number, its clearing, the
  // pickup, the gateway, and the enemies counted and their health.
  std::vector<long long> now;
  if (const LevelController* level = hub.levelController.Get()) {
    now.push_back(level->currentLevel);
    now.push_back(level->completedCurrentLevel);
    if (const platform::GameObject* arrowObject = level->upgradeArrow.get())
      if (const auto* arrow = arrowObject->GetComponent<UpgradeArrow>()) now.push_back(arrow->IsWaitingForChoice());
    if (const Gateway* gateway = level->currentGateway.get()) {
      now.push_back(reinterpret_cast<std::uintptr_t>(gateway));
      if (const LevelEnd* exit = gateway->levelEnd.get())
        now.push_back(exit->done * 2 + exit->gameObject()->activeInHierarchy());
    }
    if (const EnemyController* enemies = level->enemyController.get()) {
      long long health = 0;
      for (const platform::Ref<EnemyBase>& ref : enemies->activeEnemies)
        if (const EnemyBase* enemy = ref.get()) health += enemy->health;
      now.push_back(enemies->ActiveEnemyCount());
      now.push_back(static_cast<long long>(enemies->activeEnemies.size()));
      now.push_back(health);
    }
  }
  if (now != progress_) {
    progress_ = std::move(now);
    stillSeconds_ = 0;
    nextTold_ = kStallSeconds;
    walked_ = 0;
    if (const PlayerController* players = hub.playerController.Get())
      if (const PlayerInstance* hero = players->Player()) watchedHero_ = hero->transform()->position();
    return;
  }
  stillSeconds_ += platform::Time::unscaledDeltaTime();
  if (const PlayerController* players = hub.playerController.Get())
    if (const PlayerInstance* hero = players->Player()) {
      const Vector3 at = hero->transform()->position();
      walked_ += Vector3::Distance(at, watchedHero_);
      watchedHero_ = at;
    }
  if (stillSeconds_ < nextTold_) return;
  // Said again now and then while it lasts, so a log shows whether anything moves.
  nextTold_ += kStallSeconds;
  DevLog::LogWarning(nullptr, DescribeStall(hub, DescribeSelf(), stillSeconds_));
}

void RunPilot::Step(GameController* hub) {
  if (hub) {
    WatchProgress(*hub);
  } else {
    progress_.clear();
    stillSeconds_ = 0;
    nextTold_ = kStallSeconds;
  }
  PlayerController* players = hub ? hub->playerController.Get() : nullptr;
  PlayerInstance* hero = players ? players->Player() : nullptr;
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  const RunController* run = hub ? hub->runController.Get() : nullptr;
  // A completed run (its results are up) is not steered on.
  const bool runOver = !run || !run->canPause;
  if (!hero || !hero->isAlive || !hero->canMove || !level || runOver) {
    Release();
    stuckFrames_ = sidestepFrames_ = dodgeFrames_ = 0;
    lastChoice_ = {};
    return;
  }
  PilotView view;
  view.hero = hero->transform()->position();
  float best = std::numeric_limits<float>::max();
  if (EnemyController* enemies = level->enemyController.get()) {
    for (const platform::Ref<EnemyBase>& ref : enemies->activeEnemies) {
      const EnemyBase* enemy = ref.get();
      if (!enemy || !enemy->IsAlive() || !enemy->gameObject()->activeInHierarchy()) continue;
      const Vector3 at = enemy->transform()->position();
      const Vector2 to = Flat(view.hero, at);
      const float d = to.x * to.x + to.y * to.y;
      if (d < best) {
        best = d;
        view.hasEnemy = true;
        view.enemy = at;
      }
    }
  }
  // A new fight: whatever was left lying on the last floor is gone.
  if (view.hasEnemy) lootGivenUp_.clear();
  if (!view.hasEnemy) FindLoot(view, *level, *hero);
  // A key room's key is walked to as a player sees it lying there.
  if (!view.hasEnemy) {
    const LevelMetadata* floor = level->CurrentLevelData();
    if (floor && floor->levelType == LevelType::Key)
      if (const WorldKey* key = level->gameObject()->scene()->FindObjectOfType<WorldKey>())
        if (!key->PickedUp() && key->keyObject && key->keyObject->activeInHierarchy()) {
          view.hasKey = true;
          view.key = key->transform()->position();
        }
  }
  // A cleared floor's door opens as the hero comes near; the trigger behind it
  // shows once it has.
  const Gateway* gateway = level->currentGateway.get();
  // A tutorial floor is done once nobody is left on it.
  const bool cleared = level->completedCurrentLevel || (level->IsTutorialMode() && !view.hasEnemy);
  if (gateway && cleared) {
    const LevelEnd* exit = gateway->levelEnd.get();
    if (!exit || !exit->done) {
      view.gatewayOpen = true;
      view.gateway = gateway->transform()->position();
      view.gatewayForward = gateway->transform()->forward();
    }
  }
  FindThreats(view, *hub);
  // Mines and spikes stay where they lie: looked for now and then.
  if (--hazardAge_ <= 0) {
    hazardAge_ = kHazardFrames;
    FindHazards(*hub);
  }
  SteerChoice choice = ChooseSteer(view, kNearDistance, kFarDistance);
  // A step aside, once begun, is carried through.
  if (choice.reason == SteerChoice::Reason::Dodge) {
    dodge_ = choice.direction;
    dodgeFrames_ = kDodgeFrames;
  } else if (dodgeFrames_ > 0) {
    --dodgeFrames_;
    choice.direction = dodge_;
    choice.reason = SteerChoice::Reason::Dodge;
  }
  if (choice.reason == SteerChoice::Reason::Hold) {
    // A hero that fires only standing stands; one that fires moving circles.
    const GameSettings* settings = hub->gameSettings.get();
    if (settings && !settings->stopToShootSettings->enabled) {
      const Vector2 to = Unit(Flat(view.hero, view.enemy));
      choice.direction = {-to.y, to.x};
    }
  }
  const bool aimed = choice.reason == SteerChoice::Reason::Approach || choice.reason == SteerChoice::Reason::Loot ||
                     choice.reason == SteerChoice::Reason::Key || choice.reason == SteerChoice::Reason::Gateway;
  if (aimed) FollowMesh(choice.direction, view.hero, choice.aim);
  WatchWay(aimed, view.hero, choice.aim);
  if (choice.direction.x == 0 && choice.direction.y == 0 && choice.reason != SteerChoice::Reason::Dodge)
    choice.direction = SteerClear(view.hero, choice.direction, hazards_);  // standing on one: off it
  if (choice.direction.x == 0 && choice.direction.y == 0) {
    Release();
    stuckFrames_ = sidestepFrames_ = 0;
  } else {
    Unstick(choice.direction, view.hero);
    // A shot is side-stepped whatever lies there; anything else keeps off the
    // hazards, until getting round one has taken too long: then it is crossed.
    if (choice.reason != SteerChoice::Reason::Dodge) {
      const Vector2 wanted = choice.direction;
      choice.direction = SteerClear(view.hero, choice.direction, hazards_);
      const bool bent = choice.direction.x != wanted.x || choice.direction.y != wanted.y;
      bentFrames_ = bent ? bentFrames_ + 1 : 0;
      if (bentFrames_ > kHazardPatience) {
        bentFrames_ = 0;
        hazards_.clear();
        hazardAge_ = kHazardRest;
        choice.direction = wanted;
      }
    }
    const JoyStick* stick = hero->joystick.get();
    Drag(choice.direction, !stick || stick->joystickActive);
  }
  lastChoice_ = choice;
  lastHero_ = view.hero;
}

}  // namespace qv::app
