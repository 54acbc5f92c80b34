#pragma once
// The autoplay pilot's part inside a run. It plays as a person does, through
// the pointer only: a finger held on the lower screen and dragged, which the
// stick turns into the hero's direction. It looks at what a player sees (the
// hero, the enemies, the open gateway) to choose where to drag; it never
// changes game state itself.
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace platform {
class Scene;
}

namespace qv {
class GameController;
class LevelController;
class PlayerInstance;
}

namespace qv::app {

// Where the pilot wants the hero to go this frame; zero: stand still.
struct SteerChoice {
  platform::Vector2 direction{0, 0};  // unit length or zero, world x and z
  enum class Reason { Idle, Approach, Retreat, Hold, Loot, Key, Gateway, Dodge } reason = Reason::Idle;
  platform::Vector3 aim{0, 0, 0};  // where an approach or the gateway leads
};

// Something a player sees coming at the hero: an enemy shot in flight, or a
// ground marker where a grenade or missile is about to land.
struct PilotThreat {
  platform::Vector3 at;
  platform::Vector3 velocity{0, 0, 0};  // a shot's; zero for a marker
  float radius = 0;                     // a marker's reach; unused for a shot
};

// The way out of the threat that needs it first, as a casual player steps
// aside: a shot that would pass within arm's reach in the next moment is
// side-stepped across its line, away from where it will pass; a marker the
// hero stands on is walked out of. Zero when nothing needs dodging.
platform::Vector2 ChooseDodge(platform::Vector3 hero, const std::vector<PilotThreat>& threats);

// A hazard a player sees lying on the floor and walks round: a live mine
// (its blast reach) or a spike tile.
struct PilotHazard {
  platform::Vector3 at;
  float radius = 0;
};

// `direction` bent so the hero keeps clear of the hazards: the part of it
// heading into one close by is taken away, so the hero slides round its edge
// (round one side when the way leads straight through it); a hero standing
// inside one walks out. Zero stays zero outside them.
platform::Vector2 SteerClear(platform::Vector3 hero, platform::Vector2 direction,
                             const std::vector<PilotHazard>& hazards);

// What a player sees lying on `scene`'s floor, into `out` (cleared first), in
// the order the scene holds its objects: the ground markers showing, and the
// live mines and spike tiles. Read from the sets those components keep
// themselves in, so the cost follows how many there are, not the scene.
void SeenMarkers(const platform::Scene& scene, std::vector<PilotThreat>& out);
void SeenHazards(const platform::Scene& scene, std::vector<PilotHazard>& out);

// The choice from what is in view. `enemy` is the nearest living enemy, if
// any; `loot` the nearest pickup left on the floor, if any; `key` a key
// room's world key still lying there; `gateway` the exit of a cleared floor,
// if any. The hero keeps between `nearDistance` and `farDistance` of its
// enemy and stands still there (so a hero that only fires standing fires);
// with no enemy left it picks up what lies about, then the key, then an
// open gateway draws it in.
struct PilotView {
  platform::Vector3 hero;
  bool hasEnemy = false;
  platform::Vector3 enemy;
  bool hasLoot = false;
  platform::Vector3 loot;
  bool hasKey = false;
  platform::Vector3 key;
  bool gatewayOpen = false;
  platform::Vector3 gateway;
  platform::Vector3 gatewayForward{0, 0, 1};  // the way through the door
  std::vector<PilotThreat> threats;  // dodging comes before everything else
};
SteerChoice ChooseSteer(const PilotView& view, float nearDistance, float farDistance);

// What a floor that stands still looks like, for the line the pilot writes
// when nothing has moved on it for a long while: the floor, the hero, every
// enemy still counted with its kind, place and state, the upgrade pickup, the
// gateway, and what the pilot was doing.
// `pilot` says what the pilot was doing.
std::string DescribeStall(GameController& hub, const std::string& pilot, float seconds);

class RunPilot {
 public:
  // Game seconds of play on one floor with nothing moving on (no enemy hurt
  // or gone, the floor not cleared, the pickup not taken, no new floor)
  // before the pilot says so; said once until something moves again.
  static constexpr float kStallSeconds = 120;

  // Once per frame, before the frame runs, while autoplay is on. Feeds the
  // pointer; it needs the input's frame edges cleared (Input::NewFrame) first.
  void Step(GameController* hub);

 private:
  // `stickTook`: whether the last press took hold of the stick. A press
  // that landed on something laid over the floor (a message bar fading out)
  // moves nothing, so the finger is lifted and put down again.
  void Drag(platform::Vector2 direction, bool stickTook);
  void Release();
  void Unstick(platform::Vector2& direction, platform::Vector3 hero);
  // The nearest pickup a player would walk to, into `view`.
  void FindLoot(PilotView& view, LevelController& level, const PlayerInstance& hero);
  // The way to `aim` around walls: toward the next corner of a path over the
  // navigation mesh, found again every few frames; `direction` is kept where
  // the mesh has no path.
  void FollowMesh(platform::Vector2& direction, platform::Vector3 hero, platform::Vector3 aim);
  // The length of the way to `aim` still to walk: along the path when there is one.
  float WayLeft(platform::Vector3 hero, platform::Vector3 aim) const;
  // Gives up on the hazards when walking round them no longer shortens the way to `aim`.
  void WatchWay(bool aimed, platform::Vector3 hero, platform::Vector3 aim);
  // The enemy shots in flight and the markers on the floor, into `view`.
  void FindThreats(PilotView& view, GameController& hub);
  // The live mines and the spike tiles of the floor, into `hazards_`.
  void FindHazards(GameController& hub);
  // Keeps time since the floor last moved on and writes the stall line.
  void WatchProgress(GameController& hub);
  std::string DescribeSelf() const;

  bool held_ = false;
  platform::Vector2 anchor_{0, 0};
  // A hero pushing into a wall: after a while it slides sideways for a while.
  platform::Vector3 lastHero_{0, 0, 0};
  platform::Vector3 stuckFrom_{0, 0, 0};
  int stuckFrames_ = 0;
  int sidestepFrames_ = 0;
  float sidestepSign_ = 1;
  // Pickups walked to for a while without reaching them are left lying.
  const void* lootTarget_ = nullptr;
  int lootFrames_ = 0;
  std::vector<const void*> lootGivenUp_;
  std::vector<platform::Vector3> corners_;
  size_t nextCorner_ = 1;
  platform::Vector3 pathAim_{0, 0, 0};
  int pathAge_ = 0;
  // A step aside is kept for a moment rather than turned every frame.
  platform::Vector2 dodge_{0, 0};
  int dodgeFrames_ = 0;
  // Markers are looked for every few frames; what was seen is kept between.
  std::vector<PilotThreat> markers_;
  int markerAge_ = 0;
  std::vector<PilotHazard> hazards_;
  int hazardAge_ = 0;
  int bentFrames_ = 0;
  // The shortest way left to the aim so far, and frames since it last shrank.
  platform::Vector3 wayAim_{0, 0, 0};
  float wayBest_ = 1e30f;
  int wayFrames_ = 0;
  // What the floor looked like when it last moved on, and since when.
  SteerChoice lastChoice_;
  std::vector<long long> progress_;
  float stillSeconds_ = 0;
  float nextTold_ = kStallSeconds;
  float walked_ = 0;  // metres the hero covered meanwhile
  platform::Vector3 watchedHero_{0, 0, 0};
};

}  // namespace qv::app
