#pragma once
// Floating texts over things in a run (damage numbers, heals, "Blocked!"):
// pooled popups on the UI canvas that follow a world object or a health
// bar, drift, hold, fade and go back to their pool. The fade runs on the
// hub in scaled time, so texts freeze while the run is paused.
#include <optional>
#include <string>

#include "core/PrefabPool.h"
#include "core/UIBehaviour.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

class WorldTextController;

class WorldTextPopup : public platform::Component {
  PLATFORM_COMPONENT(WorldTextPopup)

 public:
  // --- authored ---
  platform::Ref<platform::RectTransform> recTransform;
  platform::Ref<platform::Text> text;
  float showTime = 0.5f;
  float fadeTime = 0.5f;
  float randomOffset = 100;
  bool followTarget = true;
  platform::Vector2 animationOffset{0, 80};
  float animationDelay = 0;
  float animationDuration = 0.6f;
  platform::AnimationCurve animationCurve = platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
  platform::Color criticalColor{1, 0.92f, 0.016f, 1};

  // --- run time ---
  float animationTimer = 0;
  platform::Vector2 currentAnimationOffset{0, 0};
  platform::Color color{1, 1, 1, 1};
  platform::Ref<WorldTextController> controller;
  platform::Ref<platform::RectTransform> targetCanvas;
  platform::Vector2 positionCorrection{0, 20};
  platform::Ref<platform::Transform> target;
  platform::Ref<platform::RectTransform> targetHealthbar;
  platform::Vector2 randomOffsetVector{0, 0};

  void SetText(const std::string& value, WorldTextController* owner, platform::Transform* follow,
               std::optional<platform::Color> colour = std::nullopt);
  void SetTextHealthbar(const std::string& value, WorldTextController* owner, platform::RectTransform* healthBar,
                        std::optional<platform::Color> colour = std::nullopt);
  void SetCanvas(platform::RectTransform* canvas) { targetCanvas.Reset(canvas); }
  virtual void RemoveDamagePopup();

  // Each showing counts up; a fade begun for an earlier showing leaves a
  // popup that was taken back and shown again alone.
  int Showing() const { return showing_; }

  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("recTransform", recTransform);
    v("text", text);
    v("showTime", showTime);
    v("fadeTime", fadeTime);
    v("randomOffset", randomOffset);
    v("followTarget", followTarget);
    v("animationOffset", animationOffset);
    v("animationDelay", animationDelay);
    v("animationDuration", animationDuration);
    v("animationCurve", animationCurve);
    v("criticalColor", criticalColor);
    v("positionCorrection", positionCorrection);
  }

 private:
  void Show(const std::string& value, WorldTextController* owner, std::optional<platform::Color> colour);
  void Place();
  platform::Vector2 AnchorPoint() const;
  static platform::Routine Fade(platform::Ref<WorldTextPopup> popup, int showing);
  int showing_ = 0;
};

// The same popup, taken from and returned to the critical pool.
class CriticalWorldTextPopup : public WorldTextPopup {
  PLATFORM_COMPONENT(CriticalWorldTextPopup)
 public:
  void RemoveDamagePopup() override;
};

class WorldTextPool : public PrefabPool<WorldTextPopup> {
  PLATFORM_COMPONENT(WorldTextPool)
 public:
  template <class V>
  void Fields(V& v) {
    v("prefab", prefab);
  }
};

class WorldTextController : public UIBehaviour {
  PLATFORM_COMPONENT(WorldTextController)

 public:
  platform::Ref<WorldTextPool> basicTextPool;
  platform::Ref<WorldTextPool> criticalTextPool;
  platform::Ref<WorldTextPool> specialTextPool;
  platform::Ref<platform::RectTransform> targetCanvas;

  void SelfAssign(UIController*) override {}

  WorldTextPopup* GetBasicTextPopup();
  WorldTextPopup* GetCriticalTextPopup();
  WorldTextPopup* GetSpecialTextPopup();
  void RemoveDamagePopup(WorldTextPopup* popup);
  void RemoveCriticalDamagePopup(WorldTextPopup* popup);
  void RemoveCritPopup(WorldTextPopup* popup);
  void Restart();

  template <class V>
  void Fields(V& v) {
    v("basicTextPool", basicTextPool);
    v("criticalTextPool", criticalTextPool);
    v("specialTextPool", specialTextPool);
  }

 protected:
  void OnInitialize() override;

 private:
  WorldTextPopup* Take(WorldTextPool* pool, bool resetUnderPool);
};

}  // namespace qv
