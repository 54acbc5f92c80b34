#pragma once
// Scene queries and world settings of the current engine's physics world.
//
// Results come nearest first: casts by hit distance, overlaps by the distance
// from the query centre to each collider (then to its centre), and equal
// distances by the order in which the colliders joined the world, so a run
// gives the same answers every time.
#include <span>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
  Transform* transform() const;  // the body's transform, else the collider's
  GameObject* gameObject() const;
};

struct LayerMask {
  static constexpr int Everything = -1;
  static constexpr int GetMask(std::initializer_list<int> layers) {
    int m = 0;
    for (int l : layers) m |= 1 << (l & 31);
    return m;
  }
};

class Physics {
 public:
  static constexpr int AllLayers = -1;
  static constexpr int IgnoreRaycastLayer = 4;  // layer 2
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr float Infinity = 1e30f;

  // --- world settings ---
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  // When off, the world is stepped only by Simulate (the game's pause).
  static bool autoSimulation();
  static void SetAutoSimulation(bool on);
  static void Simulate(float step);
  // Whether queries see triggers when asked with UseGlobal (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);

  // --- the layer collision matrix ---
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // --- rays ---
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = Infinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                       int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // --- sphere sweeps (colliders the sphere starts in are not reported) ---
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                         float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      Vector3 origin, float radius, Vector3 direction, float maxDistance = Infinity,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance = Infinity,
                                int layerMask = DefaultRaycastLayers,
                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // --- overlaps ---
  static std::vector<Collider*> OverlapSphere(
      Vector3 center, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(Vector3 center, float radius, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(
      Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
      int layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation = Quaternion::identity(),
                                int layerMask = AllLayers,
                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Capsule between the centres of its two end spheres.
  static std::vector<Collider*> OverlapCapsule(
      Vector3 point0, Vector3 point1, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius,
                                    std::span<Collider*> results, int layerMask = AllLayers,
                                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace platform
