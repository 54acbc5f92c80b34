#pragma once
// A tween authored on an object under a string id: what it animates, its end
// value, duration, delay, ease, loops and clock. The tween is kept after it
// completes, so it can be restarted (delay included), completed, rewound and
// killed, and its delay and duration can be read and changed. Its target is
// the object it sits on, so TweenSystem::Restart(object, id) finds it too.
//
// It lives with the UI because several of its kinds animate UI elements.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIEvent.h"

namespace platform {

enum class TweenAnimationType {
  Move,
  LocalMove,
  AnchorPos,
  Scale,
  Rotate,
  LocalRotate,
  Fade,
  Color,
  Jump,
  ShakePosition,
  ShakeRotation,
  SizeDelta,
};

class TweenAnimation : public Component {
  PLATFORM_COMPONENT(TweenAnimation)
 public:
  TweenAnimation() = default;
  ~TweenAnimation() override;

  std::string id;
  TweenAnimationType animationType = TweenAnimationType::Scale;
  float duration = 1;
  float delay = 0;
  Ease easeType = Ease::OutQuad;
  bool useCurve = false;
  AnimationCurve easeCurve;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool isRelative = false;
  bool autoPlay = true;
  bool ignoreTimeScale = false;
  Vector3 endValueV3;       // positions, scales, rotations, shake strength
  float endValueFloat = 0;  // fades
  Color endValueColor = Color::white();
  float jumpPower = 1;
  int numJumps = 1;
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  // Code-bound completion actions (content cannot bind code).
  UIEvent<> onComplete;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("animationType", animationType);
    v("duration", duration);
    v("delay", delay);
    v("easeType", easeType);
    v("useCurve", useCurve);
    v("easeCurve", easeCurve);
    v("loops", loops);
    v("loopType", loopType);
    v("isRelative", isRelative);
    v("autoPlay", autoPlay);
    v("ignoreTimeScale", ignoreTimeScale);
    v("endValueV3", endValueV3);
    v("endValueFloat", endValueFloat);
    v("endValueColor", endValueColor);
    v("jumpPower", jumpPower);
    v("numJumps", numJumps);
    v("vibrato", vibrato);
    v("randomness", randomness);
    v("fadeOut", fadeOut);
  }

  void Start() override;
  void OnDestroy() override;

  // The tween, made when first needed; null when nothing on the object can be
  // animated by this kind (logged once).
  std::shared_ptr<Tween> tween();
  void Play();
  void Pause();
  void Restart(bool includeDelay = true);
  void Complete(bool withCallbacks = true);
  void Rewind();
  void Kill();
  void SetDelay(float seconds);
  void SetDuration(float seconds);

  // Every authored tween with the id on the object (and its children when asked).
  static std::vector<TweenAnimation*> WithId(GameObject& go, std::string_view id,
                                             bool includeChildren = true);
  // Every authored tween with the id on an active object of the current engine.
  static std::vector<TweenAnimation*> AllWithId(std::string_view id);

  // By id everywhere (authored tweens and code tweens given that id), or on an
  // object and its children. Each answers how many authored tweens it touched.
  static int RestartById(std::string_view id, bool includeDelay = true);
  static int CompleteById(std::string_view id, bool withCallbacks = true);
  static int RewindById(std::string_view id);
  static int Restart(GameObject& go, std::string_view id, bool includeDelay = true);
  static int Complete(GameObject& go, std::string_view id, bool withCallbacks = true);
  static int Rewind(GameObject& go, std::string_view id);

 private:
  std::shared_ptr<Tween> Create();
  // A copy makes its own tween when first needed.
  struct Run {
    std::shared_ptr<Tween> tween;
    bool reported = false;
  };
  Fresh<Run> run_;
};

}  // namespace platform

GATERUN_ENUM_NAMES(platform::TweenAnimationType, {Move, "Move"}, {LocalMove, "LocalMove"},
                   {AnchorPos, "AnchorPos"}, {Scale, "Scale"}, {Rotate, "Rotate"},
                   {LocalRotate, "LocalRotate"}, {Fade, "Fade"}, {Color, "Color"}, {Jump, "Jump"},
                   {ShakePosition, "ShakePosition"}, {ShakeRotation, "ShakeRotation"},
                   {SizeDelta, "SizeDelta"});
GATERUN_ENUM_NAMES(platform::LoopType, {Restart, "Restart"}, {Yoyo, "Yoyo"});
