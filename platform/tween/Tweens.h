#pragma once
// Making tweens: generic value tweens and the shortcuts on transforms and
// sprites. Every tween made here is registered with the current engine's
// TweenSystem and starts playing at its next step.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace platform {

class Material;
class SpriteRenderer;

class Tweens {
 public:
  template <class T>
  using Getter = std::function<T()>;
  template <class T>
  using Setter = std::function<void(T)>;

  // The value goes from get() (read when the tween starts) to end.
  static std::shared_ptr<Tweener> To(Getter<float> get, Setter<float> set, float end,
                                     float duration);
  static std::shared_ptr<Tweener> To(Getter<Vector2> get, Setter<Vector2> set, Vector2 end,
                                     float duration);
  static std::shared_ptr<Tweener> To(Getter<Vector3> get, Setter<Vector3> set, Vector3 end,
                                     float duration);
  static std::shared_ptr<Tweener> To(Getter<Color> get, Setter<Color> set, Color end,
                                     float duration);
  static std::shared_ptr<Sequence> NewSequence();

  // --- transforms (target: the transform) ---
  static std::shared_ptr<Tweener> Move(Transform& t, Vector3 end, float duration);
  static std::shared_ptr<Tweener> MoveX(Transform& t, float end, float duration);
  static std::shared_ptr<Tweener> MoveY(Transform& t, float end, float duration);
  static std::shared_ptr<Tweener> MoveZ(Transform& t, float end, float duration);
  static std::shared_ptr<Tweener> LocalMove(Transform& t, Vector3 end, float duration);
  static std::shared_ptr<Tweener> LocalMoveX(Transform& t, float end, float duration);
  static std::shared_ptr<Tweener> LocalMoveY(Transform& t, float end, float duration);
  static std::shared_ptr<Tweener> Scale(Transform& t, Vector3 end, float duration);
  static std::shared_ptr<Tweener> Scale(Transform& t, float end, float duration);
  // World rotation to Euler angles, the shortest way round.
  static std::shared_ptr<Tweener> Rotate(Transform& t, Vector3 endEuler, float duration);
  static std::shared_ptr<Tweener> LocalRotate(Transform& t, Vector3 endEuler, float duration);
  // numJumps arcs of jumpPower height while moving to end (world space).
  static std::shared_ptr<Tweener> Jump(Transform& t, Vector3 end, float jumpPower, int numJumps,
                                       float duration);
  static std::shared_ptr<Tweener> LocalJump(Transform& t, Vector3 end, float jumpPower,
                                            int numJumps, float duration);
  // Shakes about the start pose and returns to it. vibrato: shakes per second;
  // randomness 0..180: how far each shake may turn from the opposite of the last.
  static std::shared_ptr<Tweener> ShakePosition(Transform& t, float duration, Vector3 strength,
                                                int vibrato = 10, float randomness = 90,
                                                bool fadeOut = true);
  static std::shared_ptr<Tweener> ShakeRotation(Transform& t, float duration, Vector3 strength,
                                                int vibrato = 10, float randomness = 90,
                                                bool fadeOut = true);

  // --- sprites (target: the sprite renderer) ---
  static std::shared_ptr<Tweener> Fade(SpriteRenderer& s, float endAlpha, float duration);
  static std::shared_ptr<Tweener> ColorTo(SpriteRenderer& s, Color end, float duration);

  // --- materials (target: the material; it is kept alive while the tween runs) ---
  static std::shared_ptr<Tweener> ColorTo(const std::shared_ptr<Material>& m, Color end,
                                          float duration, std::string_view property = "_Color");

  // Registers a tween made elsewhere (the UI shortcuts use it).
  static void Register(const std::shared_ptr<Tween>& tween);

  // Offsets of a shake, one per segment, ending at zero; deterministic for a seed.
  static std::vector<Vector3> ShakePoints(float duration, Vector3 strength, int vibrato,
                                          float randomness, bool fadeOut, unsigned seed);
};

}  // namespace platform
